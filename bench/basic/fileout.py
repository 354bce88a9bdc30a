# File output: numbered lines written one print at a time, then read back.
import os

def main():
    with open("bench-out.txt", "w", newline="\r\n") as f:
        for i in range(1, 300001):
            print("line", i, "of text", file=f)
    n = 0
    with open("bench-out.txt") as f:
        for line in f:
            n += 1
    os.remove("bench-out.txt")
    print(n)

main()
