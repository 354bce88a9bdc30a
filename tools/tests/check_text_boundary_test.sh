#!/usr/bin/env bash
# The text-boundary check passes on a tree that crosses only through the
# boundary files and fails, naming the place, on each kind of crossing
# planted in product code: a Qt conversion, a file-system call given a plain
# string, a name handed to Qt as Windows-1252 text; tests and vbfs/ itself may
# cross as they like.
set -euo pipefail
check=$(cd "$(dirname "$0")/.." && pwd)/check_text_boundary.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

tree() {
    rm -rf "$work/t" && mkdir -p "$work/t/platform/vbrt" "$work/t/platform/vbfs" "$work/t/app/tests"
    cd "$work/t" && git init -q .
    echo 'QString fromCp1252(std::string_view b) { return QString::fromLatin1(b.data()); }' > platform/vbrt/cp1252.cpp
    echo 'std::string s = QFile::encodeName(q).toStdString();' > platform/vbfs/native_path.cpp
    echo 'QString q = vbrt::fromCp1252(name) + tr("Caf\xC3\xA9") + tr( "Close");' > app/window.cpp
    echo 'EXPECT_EQ(label->text().toStdString(), "Caf\xC3\xA9");' > app/tests/window_test.cpp
    echo 'std::ifstream in(dir.path() + "/x"); FILE* f = std::fopen(name.c_str(), "rb");' >> app/tests/window_test.cpp
    echo '// toStdString would take the bytes as UTF-8' > app/note.h
    echo 'int fd = ::open(target.c_str(), O_RDONLY); std::filesystem::rename(from, to);' > platform/vbfs/atomic_file.cpp
    cat > app/files.cpp <<'CPP'
std::ifstream in(vbfs::nativePath(path).fsPath(), std::ios::binary);
FILE* f = std::fopen(vbfs::nativePath(path).c_str(), "rb");
if (std::filesystem::exists(folder.fsPath(), ec)) ::stat(vbfs::nativePath(name).c_str(), &st);
const vbfs::NativePath lib = vbfs::programFolder() / "x.so"; void* h = ::dlopen(lib.fsPath().c_str(), RTLD_NOW);
int null = ::open("/dev/null", O_RDWR);
kids.erase(std::remove(kids.begin(), kids.end(), c), kids.end());
void remove(const Tool& tool);
std::shared_ptr<Channel> Channel::open(int fd) { return nullptr; }
QFileDialog dialog(parent, vbrt::fromCp1252(title));
dialog.setDirectory(vbfs::qtName(folder));
CPP
}

tree
"$check" "$work/t" > /dev/null || { echo "FAIL: a clean tree was refused"; exit 1; }

status=0
# Qt's own conversions; file-system calls given a plain string; names handed
# to Qt's files and dialogs as Windows-1252 text.
for planted in 'QString::fromStdString(name)' 'label->text().toStdString()' 'QString::fromUtf8(bytes)' \
               'text.toUtf8()' 'QString::fromLocal8Bit(argv[1])' 'text.toLocal8Bit()' 'QString::fromLatin1(caption)' \
               'QFile::encodeName(path)' 'QFile::decodeName(path.c_str())' 'qPrintable(text)' \
               'std::ifstream in(path)' 'std::ofstream(path, std::ios::binary)' 'std::fopen(path.c_str(), "rb")' \
               'std::filesystem::exists(path, ec)' 'fs::directory_iterator it(folder, ec)' '::stat(name.c_str(), &st)' \
               'access(path.c_str(), R_OK)' 'std::remove(pattern.c_str())' 'open(path.c_str(), O_RDONLY)' \
               'dlopen(library.c_str(), RTLD_NOW)' 'QFile f(vbrt::fromCp1252(path))' \
               'QFileInfo(vbrt::fromCp1252(chosen)).exists()' 'dialog.selectFile(vbrt::fromCp1252(name))' \
               'QUrl::fromLocalFile(vbrt::fromCp1252(page))' 'vbrt::toCp1252(dialog.selectedFiles().front())' \
               'vbrt::toCp1252(QCoreApplication::applicationDirPath())' 'tr(caption.c_str())' 'QObject::tr( key)'; do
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
