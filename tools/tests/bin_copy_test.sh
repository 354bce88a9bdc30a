#!/usr/bin/env bash
# The programs folder runs wherever it is copied: each program and library
# looks for the suite's libraries beside itself ($ORIGIN), never through a
# path into the build folder, and a program run from the copy (one that
# loads the suite's classes when its macro asks for one) loads the copy's
# libraries and no others.
#   bin_copy_test.sh BIN_FOLDER
set -euo pipefail
bin=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
copy="$work/Копия 副本/bin"
mkdir -p "$(dirname "$copy")"
cp -a "$bin" "$copy"

status=0
fail() { echo "FAIL: $*"; status=1; }

for file in "$copy"/*; do
    [ -f "$file" ] && [ "$(head -c 4 "$file" | tr -d '\177')" = "ELF" ] || continue
    name=${file##*/}
    # The folders the program or library searches first.
    while IFS= read -r folder; do
        case $folder in
            '$ORIGIN' | '$ORIGIN/'*) ;;
            *) fail "$name searches $folder" ;;
        esac
    done < <(readelf -d "$file" | sed -n 's/.*(\(RPATH\|RUNPATH\)).*\[\(.*\)\]$/\2/p' | tr ':' '\n')
    # Where each of the suite's libraries it needs is found.
    while IFS=$'\t' read -r lib found; do
        [ -e "$bin/$lib" ] || continue
        [ "$found" = "$copy/$lib" ] || fail "$name finds $lib at $found"
    done < <(ldd "$file" | sed -n 's/^[[:space:]]*\([^ ]*\) => \(.*\) (0x[0-9a-f]*)$/\1\t\2/p')
done

# A macro that creates a class of the suite, which halvornex-macro loads
# from the library beside it, with the libraries that one needs.
cat > "$work/classes.ksm" <<'EOF'
Sub Main()
    Dim awk As Object
    Set awk = CreateObject("VBHalvornex5.ksAwk")
    Debug.Print TypeName(awk)
End Sub
EOF
if ! out=$(cd "$work" && LD_DEBUG=libs LD_DEBUG_OUTPUT="$work/loads" QT_QPA_PLATFORM=offscreen \
        "$copy/halvornex-macro" "$work/classes.ksm" 2>&1); then
    fail "halvornex-macro from the copy: $out"
elif [ "$out" != "ksAwk" ]; then
    fail "halvornex-macro from the copy printed: $out"
fi
loaded=$(cat "$work"/loads.* | sed -n 's/.*calling init: //p' | sort -u)
for lib in libhalvornex_classes.so libdialogs.so; do
    grep -qxF "$copy/$lib" <<<"$loaded" || fail "halvornex-macro did not load $copy/$lib"
done
while IFS= read -r path; do
    [ -e "$bin/${path##*/}" ] || continue
    [ "$path" = "$copy/${path##*/}" ] || fail "halvornex-macro from the copy loaded $path"
done <<<"$loaded"

[ $status = 0 ] && echo "bin copy: every program and library runs on the copy's own libraries"
exit $status
