N  Spiral
a = 0.9
b = 0.3
x = a*x - b*y
y = b*x + a*y
