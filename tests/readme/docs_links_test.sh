#!/usr/bin/env bash
# Checks the links of README.md and of every .md file under docs/: each relative link or picture
# must name a file (or folder) that exists, relative to the page, and a "#section" part must name
# a heading of the page it points into. Links to other sites are left alone, as are links inside
# code blocks and code spans. A broken link is reported with its file and line.
# Usage: docs_links_test.sh SOURCE_DIR
set -uo pipefail
source_dir="$(cd "$1" && pwd)"
cd "$source_dir" || exit 1

docs=()
[[ -f README.md ]] && docs+=(README.md)
if [[ -d docs ]]; then
  while IFS= read -r -d '' doc; do docs+=("$doc"); done \
    < <(find docs -name '*.md' -type f -print0 | LC_ALL=C sort -z)
fi

# The anchors of a page's headings, as the usual Markdown renderers make them: lower case, code
# marks and punctuation dropped, blanks turned into hyphens; a repeated heading gets -1, -2, ...
anchors() {
  awk '
    /^```/ { code = !code; next }
    code { next }
    /^#+ / {
      h = $0; sub(/^#+ +/, "", h); sub(/ +#*$/, "", h)
      h = tolower(h); gsub(/`/, "", h)
      gsub(/[^a-z0-9 _-]/, "", h); gsub(/ /, "-", h)
      if (h in seen) { seen[h]++; print h "-" seen[h] } else { seen[h] = 0; print h }
    }
  ' "$1"
}

# Every link target with its line: "LINE TARGET", one a line.
links() {
  awk '
    /^```/ { code = !code; next }
    code { next }
    {
      line = $0
      gsub(/`[^`]*`/, "", line)
      while (match(line, /\]\([^) ]+( "[^"]*")?\)/)) {
        target = substr(line, RSTART + 2, RLENGTH - 3)
        sub(/ ".*$/, "", target)
        print NR " " target
        line = substr(line, RSTART + RLENGTH)
      }
    }
  ' "$1"
}

count=0 failed=0
for doc in "${docs[@]}"; do
  dir="$(dirname "$doc")"
  while read -r line target; do
    case "$target" in
      http://* | https://* | mailto:*) continue ;;
    esac
    count=$((count + 1))
    path="${target%%#*}" anchor=""
    [[ "$target" == *"#"* ]] && anchor="${target#*#}"
    page="$doc"
    if [[ -n "$path" ]]; then
      page="$dir/$path"
      if [[ ! -e "$page" ]]; then
        echo "FAIL $doc:$line: $target: no such file"
        failed=$((failed + 1))
        continue
      fi
    fi
    if [[ -n "$anchor" ]]; then
      if [[ "$page" != *.md ]] || ! anchors "$page" | grep -qxF -- "$anchor"; then
        echo "FAIL $doc:$line: $target: no heading #$anchor in $page"
        failed=$((failed + 1))
        continue
      fi
    fi
  done < <(links "$doc")
done

if [[ $count -eq 0 ]]; then
  echo "FAIL: no relative links in README.md or docs/ of $source_dir"
  exit 1
fi
echo "$count links in ${#docs[@]} files, $failed broken"
[[ $failed -eq 0 ]]
