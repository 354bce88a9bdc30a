# Dictionary and list work: keyed adds and look-ups, walking the values,
# filling and summing a list that grows by doubling.
def main():
    c = {}
    total = 0.0
    for i in range(1, 100001):
        c["k" + str(i)] = i
    for i in range(1, 100001, 3):
        total += c["k" + str(i)]
    for v in c.values():
        total += v
    a = [0]
    n = 0
    for i in range(1, 300001):
        if n > len(a) - 1:
            a.extend([0] * (n * 2 + 1 - len(a)))
        a[n] = i % 97
        n += 1
    for i in range(n):
        total += a[i]
    print(len(c), total)

main()
