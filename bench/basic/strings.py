# String building: appending pieces, then taking the text apart again.
def main():
    s = ""
    n = 0
    for i in range(1, 300001):
        s += chr(65 + i % 26)
        if i % 1000 == 0:
            s += "\r\n"
    for i in range(0, len(s), 7):
        piece = s[i:i + 3]
        if piece == "ABC":
            n += 1
    print(len(s), n, s[:5].upper())

main()
