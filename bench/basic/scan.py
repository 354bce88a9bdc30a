# Scanning one long line field by field, each find starting past the last
# comma found. Every length is scanned often enough to walk a million fields
# in all, so the time a field takes is flat when a scan is linear in the
# line's length.
import time


def main():
    fields = 10000
    while fields <= 1000000:
        s = "x" * fields
        s = s.replace("x", "field,")
        rounds = 1000000 // fields
        t = time.perf_counter()
        for r in range(rounds):
            n = 0
            p = s.find(",")
            while p >= 0:
                n += 1
                p = s.find(",", p + 1)
        t = time.perf_counter() - t
        print(fields, "fields:", n, "found,", round(t / (rounds * fields) * 1e9), "ns a field")
        fields *= 10

main()
