N  Spiral, tighter
a = 0.8
b = 0.3
x = a*x - b*y
y = b*x + a*y
