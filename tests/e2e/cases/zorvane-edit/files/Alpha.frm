N  Alpha
x = x
y = y
