#!/usr/bin/env bash
# Packs a program folder (cmake --install of a Windows build) into the installer
# and the portable zip:
#   OUTDIR/tidybook-VERSION-windows-x64.msi   per-machine, into Program Files\Tidybook
#   OUTDIR/tidybook-VERSION-windows-x64.zip   one folder tidybook-VERSION/
# Usage: windows/make-packages.sh STAGE VERSION OUTDIR
# Needs wixl, msibuild (msitools), zip and python3; prints the two paths.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
[ $# -eq 3 ] || { echo "usage: $0 STAGE VERSION OUTDIR" >&2; exit 2; }
stage=$(cd "$1" && pwd)
version=$2
mkdir -p "$3"
out=$(cd "$3" && pwd)

# What Windows Installer accepts as ProductVersion: major and minor up to 255,
# build up to 65535; only these three fields count when it compares versions.
if ! [[ $version =~ ^([0-9]+)\.([0-9]+)\.([0-9]+)$ ]] ||
   [ "${BASH_REMATCH[1]}" -gt 255 ] || [ "${BASH_REMATCH[2]}" -gt 255 ] || [ "${BASH_REMATCH[3]}" -gt 65535 ]; then
  echo "make-packages.sh: version must be MAJOR.MINOR.BUILD (up to 255.255.65535): $version" >&2
  exit 2
fi
for f in tidybook.exe tidybook-batch.exe; do
  [ -f "$stage/$f" ] || { echo "make-packages.sh: $stage has no $f" >&2; exit 1; }
done

name=tidybook-$version-windows-x64
work=$(mktemp -d "$out/.$name.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The installer. wixl finds the sources relative to the folder it runs in.
python3 "$here/installer_files.py" "$stage" --skip tidybook.exe >"$work/files.wxs"
# The uninstall entry's icon: the program's own, drawn as the build draws it.
python3 "$(dirname "$here")/about/icon/make_icon.py" --ico "$work/tidybook.ico"
(cd "$work" && wixl --arch x64 -D Version="$version" -D StageDir="$(realpath --relative-to="$work" "$stage")" \
   -o "$work/$name.msi" "$here/tidybook.wxs" "$work/files.wxs")
# wixl writes neither the shortcuts' resource columns nor an upgrade of the same
# version: the shortcuts' shown names and descriptions come from tidybook.exe's
# string table in the user's language, and a rebuilt package of one version
# replaces the installed one instead of being installed beside it.
msibuild "$work/$name.msi" -q "UPDATE \`Shortcut\` SET \`DisplayResourceDLL\` = '[#TidybookExe]', \`DisplayResourceId\` = 101, \`DescriptionResourceDLL\` = '[#TidybookExe]', \`DescriptionResourceId\` = 102 WHERE \`Shortcut\` = 'StartMenuShortcut'"
# The Send To entry's name is the same in every language: only its description.
msibuild "$work/$name.msi" -q "UPDATE \`Shortcut\` SET \`DescriptionResourceDLL\` = '[#TidybookExe]', \`DescriptionResourceId\` = 102 WHERE \`Shortcut\` = 'SendToShortcut'"
# Attributes is part of the Upgrade table's key: the row is written anew, with
# VersionMaxInclusive (512) beside MigrateFeatures (1).
upgrade_code=$(msiinfo export "$work/$name.msi" Property | awk -F '\t' '$1 == "UpgradeCode" { print $2 }' | tr -d '\r')
msibuild "$work/$name.msi" -q "DELETE FROM \`Upgrade\` WHERE \`ActionProperty\` = 'WIX_UPGRADE_DETECTED'"
msibuild "$work/$name.msi" -q "INSERT INTO \`Upgrade\` (\`UpgradeCode\`, \`VersionMax\`, \`Attributes\`, \`ActionProperty\`) VALUES ('$upgrade_code', '$version', 513, 'WIX_UPGRADE_DETECTED')"
# msibuild reports no failed update: check they arrived.
shortcuts=$(msiinfo export "$work/$name.msi" Shortcut)
grep -q $'^StartMenuShortcut\t.*\t\\[#TidybookExe\\]\t101\t\\[#TidybookExe\\]\t102' <<<"$shortcuts" &&
  grep -q $'^SendToShortcut\t.*\t\t\t\\[#TidybookExe\\]\t102' <<<"$shortcuts" ||
  { echo "make-packages.sh: the shortcuts' resource columns were not written" >&2; exit 1; }
grep -q $'\t513\t.*WIX_UPGRADE_DETECTED' <<<"$(msiinfo export "$work/$name.msi" Upgrade)" ||
  { echo "make-packages.sh: the upgrade row was not changed" >&2; exit 1; }

# The zip: the same folder under one top folder, and a short note.
top=$work/zip/tidybook-$version
mkdir -p "$top"
cp -a "$stage/." "$top/"
sed 's/$/\r/' "$here/portable-readme.txt" >"$top/README.txt"
rm -f "$work/$name.zip"
(cd "$work/zip" && zip -q -r -X -9 "$work/$name.zip" "tidybook-$version")

mv -f "$work/$name.msi" "$work/$name.zip" "$out/"
echo "$out/$name.msi"
echo "$out/$name.zip"
