# docs-markdown.awk - Doxygen's input filter for the README and the guides:
# makes the links that work on a forge and in a checkout work in the
# reference site too, line for line (Doxygen's warnings keep their lines).
#
#   awk -f scripts/docs-markdown.awk docs/program.md
#
# - Every heading gets the label guide_<page>_<id>, <id> being the heading's
#   GitHub-style id, and a page's first heading guide_<page>; <page> is the
#   file's name without .md, in lower case (README.md: guide_readme).
# - [text](other.md), [text](other.md#id) and [text](#id) become
#   [text](@ref label), for any relative path to the page.
# - ![alt](../assets/x.png) becomes ![alt](x.png), found on IMAGE_PATH.
# - A link to any other file of the checkout (LICENSE, a source file) keeps
#   its text only: the site holds no such file.
# Fenced code blocks and code spans are left as they are, but for the
# double quotes in code spans (see rewrite_line).

function page_key(path,    name) {
    name = path
    sub(/^.*\//, "", name)
    sub(/\.md$/, "", name)
    return "guide_" tolower(name)
}

# GitHub's id of a heading's text: lower case, markup and punctuation
# dropped, spaces as hyphens.
function heading_id(text,    id) {
    id = tolower(text)
    gsub(/!?\[/, "", id)
    gsub(/\]\([^)]*\)/, "", id)
    gsub(/<[^>]*>/, "", id)
    gsub(/[^a-z0-9 _-]/, "", id)
    gsub(/ /, "-", id)
    return id
}

# One link target in the site's terms.
function target_of(target, is_image,    file, anchor, hash) {
    if (target ~ /^[a-zA-Z][a-zA-Z0-9+.-]*:/ || target ~ /^@ref /) return target
    hash = index(target, "#")
    file = hash ? substr(target, 1, hash - 1) : target
    anchor = hash ? substr(target, hash + 1) : ""
    if (file == "") return "@ref " self "_" anchor
    if (file ~ /\.md$/) return "@ref " page_key(file) (anchor == "" ? "" : "_" anchor)
    if (is_image) {
        sub(/^.*\//, "", file)
        return file
    }
    return ""
}

# The links of a stretch of prose outside code spans.
function rewrite_links(text,    out, start, bracket, close_, rest, label, target, is_image, new_target) {
    out = ""
    while (match(text, /!?\[[^\]]*\]\([^)]*\)/)) {
        start = RSTART
        rest = substr(text, RSTART, RLENGTH)
        is_image = substr(rest, 1, 1) == "!"
        bracket = index(rest, "](")
        label = substr(rest, 1, bracket)
        target = substr(rest, bracket + 2, length(rest) - bracket - 2)
        new_target = target_of(target, is_image)
        if (new_target == "") {
            # Only the text: "[LICENSE](LICENSE)" becomes "LICENSE".
            label = substr(label, 2, length(label) - 2)
            out = out substr(text, 1, start - 1) label
        } else {
            out = out substr(text, 1, start - 1) label "(" new_target ")"
        }
        text = substr(text, start + RLENGTH)
    }
    return out text
}

# A prose line with its code spans kept as they stand, but for their double
# quotes: Doxygen reads a lone " in a code span as the start of a quoted
# string that swallows the span's end (`\"` in a table of escapes), so they
# go in as &quot;, which it shows as ".
function rewrite_line(line,    out, parts, n, i, code) {
    n = split(line, parts, "`")
    out = ""
    for (i = 1; i <= n; i++) {
        if (i > 1) out = out "`"
        if (i % 2 == 1 || i == n) {
            out = out rewrite_links(parts[i])
        } else {
            code = parts[i]
            gsub(/"/, "\\&quot;", code)
            out = out code
        }
    }
    return out
}

BEGIN {
    self = page_key(ARGV[1])
    fence = ""
    headings = 0
}

{
    line = $0
    if (fence == "" && match(line, /^ ? ? ?(```+|~~~+)/)) {
        fence = substr(line, RSTART, RLENGTH)
        sub(/^ +/, "", fence)
        print line
        next
    }
    if (fence != "") {
        probe = line
        sub(/^ +/, "", probe)
        sub(/ +$/, "", probe)
        if (probe != "" && index(probe, fence) == 1 && probe !~ /[^`~]/) fence = ""
        print line
        next
    }
    if (match(line, /^ ? ? ?#+ /) && line !~ /\{#[^}]*\}[ \t]*$/) {
        text = substr(line, RLENGTH + 1)
        sub(/[ \t#]+$/, "", text)
        headings++
        if (headings == 1) {
            label = self
        } else {
            id = heading_id(text)
            count = seen[id]++
            label = self "_" (count ? id "-" count : id)
        }
        print rewrite_line(line) " {#" label "}"
        next
    }
    print rewrite_line(line)
}
