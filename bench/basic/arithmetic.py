# Arithmetic on whole numbers and on floating-point numbers.
def main():
    a = 0
    d = 0.0
    for i in range(1, 1500001):
        a = (a + i * 3) % 1000003
        d = d + i / 7
    v = 0
    w = 1.5
    for i in range(1, 1500001):
        v = v + w * 2 - 1
        if v > 100000:
            v = v - 100000
    print(a, int(d), v)

main()
