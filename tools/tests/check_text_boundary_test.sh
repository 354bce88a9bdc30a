#!/usr/bin/env bash
# The text-boundary check passes on a tree that crosses only through the
# boundary files and fails, naming the place, on each kind of crossing
# planted in product code; tests may cross as they like.
set -euo pipefail
check=$(cd "$(dirname "$0")/.." && pwd)/check_text_boundary.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

tree() {
    rm -rf "$work/t" && mkdir -p "$work/t/platform/vbrt" "$work/t/platform/fs" "$work/t/app/tests"
    cd "$work/t" && git init -q .
    echo 'QString fromCp1252(std::string_view b) { return QString::fromLatin1(b.data()); }' > platform/vbrt/cp1252.cpp
    echo 'std::string s = QFile::encodeName(q).toStdString();' > platform/fs/native_path.cpp
    echo 'QString q = vbrt::fromCp1252(name) + tr("Caf\xC3\xA9") + tr( "Close");' > app/window.cpp
    echo 'EXPECT_EQ(label->text().toStdString(), "Caf\xC3\xA9");' > app/tests/window_test.cpp
    echo '// toStdString would take the bytes as UTF-8' > app/note.h
}

tree
"$check" "$work/t" > /dev/null || { echo "FAIL: a clean tree was refused"; exit 1; }

status=0
for planted in 'QString::fromStdString(name)' 'label->text().toStdString()' 'QString::fromUtf8(bytes)' \
               'text.toUtf8()' 'QString::fromLocal8Bit(argv[1])' 'text.toLocal8Bit()' 'QString::fromLatin1(caption)' \
               'QFile::encodeName(path)' 'QFile::decodeName(path.c_str())' 'qPrintable(text)' \
               'tr(caption.c_str())' 'QObject::tr( key)'; do
    tree
    echo "auto x = $planted;" >> app/window.cpp
    if out=$("$check" "$work/t" 2>&1); then
        echo "FAIL: not refused: $planted"
        status=1
    elif ! grep -q '^app/window.cpp:2:' <<<"$out"; then
        echo "FAIL: refused without naming the place: $planted"
        status=1
    fi
done
[ $status = 0 ] && echo "check_text_boundary: every planted crossing refused"
exit $status
