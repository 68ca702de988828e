#!/bin/sh
# Builds with CMake's default generator (Makefiles), installs into a staging
# folder and checks the layout, then builds the Debian package and checks its
# contents and metadata, that lintian finds nothing to say (beyond what the
# package overrides, with its reason), and that a second build of the package
# in another folder gives the same bytes.
#   scripts/install-check.sh [BUILD_DIR]      (default: build-make)
set -eu
cd "$(dirname "$0")/.."
dir=${1:-build-make}
src=$PWD
cmake -S . -B "$dir" -DORXKEL_TESTS=OFF -DORXKEL_WERROR=ON >/dev/null
cmake --build "$dir" -j "$(nproc)" >/dev/null
cd "$dir"
build=$PWD
rm -rf stage ./*.deb
DESTDIR=$PWD/stage cmake --install . >/dev/null
prefix=stage/usr/local
failures=0
fail() {
   echo "install-check: $*" >&2
   failures=$((failures + 1))
}

# bin holds the tool and kelcache, and nothing named after a command.
bin=$(ls "$prefix/bin" | tr '\n' ' ')
[ "$bin" = "kelcache orxkeltools " ] || fail "bin holds: $bin"
commands="lspci ps hwclock halvex irqinfo bootOption amldump pci-info pidof userspaceof vdu lsof vdf pkill pgrep uptime"
for cmd in $commands; do
   link=$prefix/libexec/orxkeltools/$cmd
   [ "$(readlink "$link")" = ../../bin/orxkeltools ] || fail "$link is not a link to ../../bin/orxkeltools"
   [ -x "$link" ] || fail "$link does not resolve"
done
for page in man1/orxkeltools.1 man1/kelcache.1 man5/orxkel-snapshot.5; do
   gzip -t "$prefix/share/man/$page.gz" 2>/dev/null || fail "no $page.gz"
done
# The notes the manual pages name are installed.
for note in $(sed 's/\\-/-/g; s/\\%//g' "$src"/docs/man/* | grep -o '/usr/share/doc/orxkeltools/[A-Za-z.-]*' | sort -u); do
   [ -f "$prefix/share/doc/orxkeltools/${note##*/}" ] || fail "no ${note##*/}, which a manual page names"
done
[ -f "$prefix/share/bash-completion/completions/orxkeltools" ] || fail "no bash completion"
# Everything installed is in the manifest, and nothing else.
find stage -type f -o -type l | sed "s|^stage||" | sort > installed.txt
sort install_manifest.txt > manifest.txt
cmp -s installed.txt manifest.txt || fail "manifest and installed files differ: $(diff manifest.txt installed.txt | head -5)"
# The installed tool reads the installed example (a relative corafs root
# resolves beside the installed cache file).
examples=$prefix/share/orxkeltools/examples
"$prefix/bin/orxkeltools" -c "$examples/host.cache" halvex -v >/dev/null || fail "installed tool cannot read the example"
ORXKEL_SIMULATOR=$examples/host.cache "$prefix/libexec/orxkeltools/vdu" -s "$examples/corafs" | grep -q ramdisk ||
   fail "vdu through the installed link finds nothing in the example corafs"

# The Debian package.
cpack -G DEB >cpack.log 2>&1 || { cat cpack.log >&2; exit 1; }
deb=$(ls ./*.deb)
dpkg-deb -c "$deb" > contents.txt
for path in ./usr/bin/orxkeltools ./usr/bin/kelcache ./usr/share/man/man1/orxkeltools.1.gz \
            ./usr/share/man/man5/orxkel-snapshot.5.gz ./usr/share/orxkeltools/examples/host.cache \
            ./usr/share/doc/orxkeltools/copyright ./usr/share/doc/orxkeltools/changelog.gz; do
   grep -q " $path\$" contents.txt || fail "package lacks $path"
done
grep -q " ./usr/libexec/orxkeltools/ps -> ../../bin/orxkeltools\$" contents.txt || fail "package lacks the ps link"
grep -Eq " ./usr/bin/(ps|lspci|pkill)( |\$)" contents.txt && fail "package puts a command link into /usr/bin"
dpkg-deb -I "$deb" > info.txt
version=$(sed -n 's/^project(orxkeltools VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")
grep -q "^ Package: orxkeltools\$" info.txt || fail "package name"
grep -q "^ Version: $version\$" info.txt || fail "package version"
[ "$(dpkg-parsechangelog -l "$src/cmake/debian/changelog" -S Version)" = "$version" ] ||
   fail "the changelog's last entry is not version $version"
grep -q "^ Depends: .*hwdata" info.txt || fail "package does not depend on hwdata"
# Installed-Size as dpkg counts it: each file in whole KiB, 1 for each link and
# folder, the root folder too.
counted=$(awk '{ kib += ($1 ~ /^-/) ? int(($3 + 1023) / 1024) : 1 } END { print kib }' contents.txt)
grep -q "^ Installed-Size: $counted\$" info.txt ||
   fail "Installed-Size $(sed -n 's/^ Installed-Size: //p' info.txt), not $counted"
lintian --fail-on error,warning "$deb" >lintian.txt 2>&1 ||
   fail "lintian: $(grep -v '^running with root' lintian.txt)"

# No folder of this machine in the packaged programs, and the build date is
# the commit's.
rm -rf unpacked && dpkg-deb -x "$deb" unpacked
for program in unpacked/usr/bin/*; do
   for folder in "$src" "$build"; do
      strings -a "$program" | grep -qF "$folder" && fail "$program holds the folder $folder"
   done
done
if epoch=$(git -C "$src" log -1 --format=%ct 2>/dev/null) && [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
   date=$(date -u -d "@$epoch" +%Y-%m-%d)
   [ "$(unpacked/usr/bin/kelcache --tool-build-date)" = "$date" ] ||
      fail "build date $(unpacked/usr/bin/kelcache --tool-build-date), not the commit's $date"
fi

# Reproducible: the package again from a second build in another folder
# gives the same bytes.  Only what the package holds is built there.
again=$(mktemp -d)
trap 'rm -rf "$again"' EXIT
trap 'exit 1' HUP INT TERM
cmake -S "$src" -B "$again" -DORXKEL_TESTS=OFF -DORXKEL_WERROR=ON -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >/dev/null
cmake --build "$again" -j "$(nproc)" --target orxkeltools kelcache example-cache gzipped-docs >/dev/null
(cd "$again" && cpack -G DEB >cpack.log 2>&1) || { cat "$again/cpack.log" >&2; exit 1; }
deb_again=$(ls "$again"/*.deb)
sum=$(sha256sum < "$deb")
sum_again=$(sha256sum < "$deb_again")
if [ "$sum" != "$sum_again" ]; then
   fail "a second build in $again gives another package: ${sum_again%% *}, not ${sum%% *}"
   rm -rf unpacked-again && dpkg-deb -x "$deb_again" unpacked-again
   diff -r unpacked unpacked-again >&2 || true
fi

if [ "$failures" -ne 0 ]; then
   echo "install-check: $failures failure(s)" >&2
   exit 1
fi
echo "install-check: layout, manifest and package as expected, lintian clean, reproducible"
echo "install-check: $deb sha256 ${sum%% *} (both builds)"
