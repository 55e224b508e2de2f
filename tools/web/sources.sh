#!/usr/bin/env bash
# Makes Debian's source packages reachable to apt-get source: a deb822 entry of
# type deb-src beside each archive the machine already uses for binaries, with
# that archive's own Signed-By. Prints nothing and changes nothing when source
# entries are there already.
set -euo pipefail
dir=/etc/apt/sources.list.d
target="$dir/crateloft-deb-src.sources"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"

if grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list "$dir" 2>/dev/null; then
  exit 0
fi

entries=""
# deb822 files: every stanza whose Types has deb, turned into deb-src.
for f in "$dir"/*.sources; do
  [ -e "$f" ] || continue
  entries+="$(awk '
    function flush() {
      if (isdeb && uris != "") {
        printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents: %s\n", uris, suites, comps
        if (signed != "") printf "Signed-By: %s\n", signed
        printf "\n"
      }
      isdeb = 0; uris = ""; suites = ""; comps = ""; signed = ""
    }
    /^[ \t]*$/ { flush(); next }
    /^#/ { next }
    /^Types:/ { for (i = 2; i <= NF; i++) if ($i == "deb") isdeb = 1 }
    /^URIs:/ { sub(/^URIs:[ \t]*/, ""); uris = $0 }
    /^Suites:/ { sub(/^Suites:[ \t]*/, ""); suites = $0 }
    /^Components:/ { sub(/^Components:[ \t]*/, ""); comps = $0 }
    /^Signed-By:/ { sub(/^Signed-By:[ \t]*/, ""); signed = $0 }
    END { flush() }
  ' "$f")"$'\n'
done
# One-line entries: "deb [options] URI suite components...".
for f in /etc/apt/sources.list "$dir"/*.list; do
  [ -e "$f" ] || continue
  entries+="$(awk '
    $1 == "deb" {
      signed = ""; i = 2
      if ($2 ~ /^\[/) {
        for (; i <= NF; i++) {
          if ($i ~ /signed-by=/) { s = $i; sub(/.*signed-by=/, "", s); sub(/\]$/, "", s); signed = s }
          if ($i ~ /\]$/) { i++; break }
        }
      }
      uri = $i; suite = $(i + 1); comps = ""
      for (j = i + 2; j <= NF; j++) comps = comps (comps == "" ? "" : " ") $j
      printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents: %s\n", uri, suite, comps
      if (signed == "") signed = "/usr/share/keyrings/debian-archive-keyring.gpg"
      printf "Signed-By: %s\n\n", signed
    }
  ' "$f")"$'\n'
done
if [ -z "${entries//[$'\n']/}" ]; then
  echo "web: no Debian archive found in the apt sources to take source packages from" >&2
  exit 1
fi
echo "web: adding source entries for apt-get source ($target)"
printf '%s' "$entries" | $SUDO tee "$target" >/dev/null
$SUDO apt-get update -qq
