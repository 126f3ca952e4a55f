# SPDX-FileCopyrightText: 2026 The Parentheses checker developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the metainfo's <release> elements from the Debian changelog, newest first as there: each
# entry's version and date, and each of its items as a paragraph of the release's notes.
function escape(text) {
    gsub(/&/, "\\&amp;", text)
    gsub(/</, "\\&lt;", text)
    gsub(/>/, "\\&gt;", text)
    return text
}
function end_item() {
    if (item != "") notes = notes "        <p>" escape(item) "</p>\n"
    item = ""
}
# parentheses-checker (VERSION) DISTRIBUTION; urgency=URGENCY
/^[^ ]/ {
    version = substr($0, index($0, "(") + 1)
    version = substr(version, 1, index(version, ")") - 1)
    notes = ""
}
/^  \* / { end_item(); item = substr($0, 5) }
/^    [^ ]/ { sub(/^ +/, ""); item = item " " $0 }
# " -- MAINTAINER  DATE", the date as date -R writes it
/^ -- / {
    end_item()
    command = "date -u -d '" substr($0, index($0, ">  ") + 3) "' +%F"
    command | getline date
    close(command)
    printf "    <release version=\"%s\" date=\"%s\">\n", version, date
    printf "      <description>\n%s      </description>\n    </release>\n", notes
}
