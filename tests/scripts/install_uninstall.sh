#!/usr/bin/env bash
# scripts/install and scripts/uninstall on prefixes of their own, with a
# stand-in for `cmake --install` that puts three files: uninstall removes
# every file install put and every folder it made, and leaves the folders
# that were there before and whatever else is in them.
#
#   install_uninstall.sh SOURCE_DIR
set -euo pipefail
ROOT="$1"
work="$(mktemp -d)"
trap 'rm -rf -- "$work"' EXIT
mkdir -p "$work/tools" "$work/build"
cat > "$work/tools/cmake" <<'STANDIN'
#!/usr/bin/env bash
# cmake --install BUILD --prefix PREFIX; as cmake does, a relative PREFIX
# is put after the current folder as it is, with its "..".
build="$2"
prefix="$4"
case "$prefix" in
  /*) ;;
  *) prefix="$PWD/$prefix" ;;
esac
mkdir -p "$prefix/bin" "$prefix/share/quorvane/help/en" "$prefix/share/applications"
files=("$prefix/bin/Quorvane2003" "$prefix/share/quorvane/help/en/1000.html" "$prefix/share/applications/quorvane.desktop")
for f in "${files[@]}"; do echo program > "$f"; done
printf '%s\n' "${files[@]}" > "$build/install_manifest.txt"
STANDIN
chmod +x "$work/tools/cmake"

failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}
install() { PATH="$work/tools:$PATH" "$ROOT/scripts/install" "$work/build" "$1" "$1/share/quorvane/install_manifest.txt" >/dev/null; }
uninstall() { "$ROOT/scripts/uninstall" "$1" "$1/share/quorvane/install_manifest.txt" >/dev/null; }

# A prefix that did not exist, under a folder that did not either:
# installed twice, then removed, nothing of it is left.
fresh="$work/new/prefix"
install "$fresh"
install "$fresh"
[ -x "$fresh/bin/Quorvane2003" ] || [ -f "$fresh/bin/Quorvane2003" ] || fail "the install put nothing"
uninstall "$fresh"
[ ! -e "$work/new" ] || fail "left behind: $(find "$work/new" | tr '\n' ' ')"

# A prefix in use: its own folders and files stay, the folders the install
# made go, and a made folder that holds a file of the user's stays with it.
used="$work/home/.local"
mkdir -p "$used/bin" "$used/share/applications"
echo mine > "$used/share/applications/other.desktop"
install "$used"
echo notes > "$used/share/quorvane/notes.txt"
uninstall "$used"
for f in "$used/bin/Quorvane2003" "$used/share/applications/quorvane.desktop" "$used/share/quorvane/help" \
         "$used/share/quorvane/install_manifest.txt" "$used/share/quorvane/install_folders.txt"; do
  [ ! -e "$f" ] || fail "left behind: $f"
done
for f in "$used/bin" "$used/share/applications/other.desktop" "$used/share/quorvane/notes.txt"; do
  [ -e "$f" ] || fail "removed: $f"
done

# The prefix as the user gives it, to install and to uninstall: absolute,
# relative to the current folder, with a trailing slash, or in two forms.
# The uninstall removes everything and ends well, and a second one finds
# nothing to do.
mkdir -p "$work/cwd/sub" "$work/kept"
# (From $work/cwd/sub, ../../forms is $work/forms.)
forms=(
  "absolute|$work/forms/abs|$work/forms/abs"
  "relative|../../forms/rel|../../forms/rel"
  "relative with a dot folder|./../../forms/./dot|../../forms/dot"
  "trailing slash|$work/forms/slash/|$work/forms/slash//"
  "relative then absolute|../../forms/mixed|$work/forms/mixed"
  "in a folder that was there|../../kept/p/|$work/kept/p"
)
for form in "${forms[@]}"; do
  IFS='|' read -r what given again <<< "$form"
  (
    cd "$work/cwd/sub"
    install "$given"
    out="$("$ROOT/scripts/uninstall" "$again" "$again/share/quorvane/install_manifest.txt" 2>&1)" ||
      echo "FAILED: $what: uninstall ended badly: $out"
    second="$("$ROOT/scripts/uninstall" "$again" "$again/share/quorvane/install_manifest.txt" 2>&1)" ||
      echo "FAILED: $what: the second uninstall ended badly: $second"
    case "$second" in
      "Nothing installed under "*) ;;
      *) echo "FAILED: $what: the second uninstall said: $second" ;;
    esac
  ) | grep FAILED && fail "a prefix form"
  if [ -e "$work/forms" ]; then
    fail "left behind: $(find "$work/forms" | tr '\n' ' ')"
    rm -rf -- "$work/forms"
  fi
done
[ -d "$work/kept" ] && [ -z "$(ls -A "$work/kept")" ] || fail "the folder that was there: $(find "$work/kept" | tr '\n' ' ')"

# A file that cannot be removed (a folder in an installed file's place,
# which no user may remove with rm): the uninstall says so, ends with
# status 1 and keeps both lists; once it is out of the way, the next
# uninstall removes the rest.
stuck="$work/stuck"
install "$stuck"
rm -- "$stuck/share/applications/quorvane.desktop"
mkdir -p "$stuck/share/applications/quorvane.desktop/inside"
if out="$("$ROOT/scripts/uninstall" "$stuck" "$stuck/share/quorvane/install_manifest.txt" 2>&1)"; then
  fail "an uninstall that left a file ended well: $out"
fi
case "$out" in
  *"$stuck/share/applications/quorvane.desktop"*) ;;
  *) fail "the message does not name the file: $out" ;;
esac
for f in "$stuck/share/quorvane/install_manifest.txt" "$stuck/share/quorvane/install_folders.txt"; do
  [ -f "$f" ] || fail "a list went while its files remain: $f"
done
[ ! -e "$stuck/bin/Quorvane2003" ] || fail "the files that could go stayed"
rm -r -- "$stuck/share/applications/quorvane.desktop"
uninstall "$stuck" || fail "the second uninstall ended badly"
[ ! -e "$stuck" ] || fail "left behind: $(find "$stuck" | tr '\n' ' ')"

[ "$failures" -eq 0 ]
