# Procedure calls in a loop: a function with three arguments and a procedure
# that counts through a one-item list (Python's nearest to by-reference).
def add3(a, b, c):
    return a + b + c

def bump(n):
    n[0] += 1

def main():
    total = 0
    count = [0]
    for i in range(1, 2000001):
        total = add3(i & 255, 1, 2)
        bump(count)
    print(total, count[0])

main()
