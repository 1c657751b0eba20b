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
# cmake --install BUILD --prefix PREFIX
build="$2"
prefix="$4"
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

[ "$failures" -eq 0 ]
