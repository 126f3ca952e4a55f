#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Parentheses checker developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The metainfo as the build writes it passes appstreamcli (appstream_util_test.py runs the other
# store linter), and has what software centres show: links, screenshots that are in the repository, branding,
# release notes from the changelog, and what the program needs of a display and its input.
# Usage: metainfo_test.py METAINFO COPYRIGHT_FILE CHANGELOG SCREENSHOTS_DIR
import re
import subprocess
import sys
import xml.etree.ElementTree as ElementTree
from pathlib import Path

import yaml

metainfo, copyright_file, changelog, screenshots_dir = map(Path, sys.argv[1:])
failures = []


def expect(condition, failure):
    if not condition:
        failures.append(failure)


# appstreamcli: --strict lets pedantic notes through (such as the upper-case letters that the
# reverse-DNS id has on purpose). AppStream before 1.0 (Debian 12 has 0.16) does not know
# <developer>, which 1.0 puts in place of <developer_name>, and says so in an info.
validation = subprocess.run(
    ["appstreamcli", "validate", "--no-net", "--pedantic", "--strict", "--format=yaml", metainfo],
    capture_output=True, text=True)
report = yaml.safe_load(validation.stdout)
if report:
    issues = report.get("Issues") or []
else:
    issues = [{"tag": "no report", "hint": validation.stderr}]
for issue in issues:
    known = issue["tag"] == "unknown-tag" and issue.get("hint") == "developer"
    expect(issue.get("severity") == "pedantic" or known,
           f"appstreamcli: {issue['tag']} {issue.get('hint', '')} (line {issue.get('line')})")

component = ElementTree.parse(metainfo).getroot()


def texts(path):
    return [element.text.strip() for element in component.findall(path)]


summary = component.findtext("summary", "")
expect(len(summary) <= 35, f"the summary has {len(summary)} characters: {summary}")
expect(component.find("developer_name") is None, "<developer_name> is deprecated")
expect(texts("developer[@id='org.parentheses_checker']/name")
       == ["The Parentheses checker developers"], "no developer org.parentheses_checker by name")
contact = re.search(r"^Upstream-Contact: .*<(.*)>$", copyright_file.read_text(), re.MULTILINE)
expect(component.findtext("update_contact") == contact.group(1),
       f"update_contact is not the copyright file's {contact.group(1)}")

homepage = texts("url[@type='homepage']")
expect(homepage == ["https://parentheses-checker.org/"], f"the homepage is {homepage}")
for kind in ("bugtracker", "vcs-browser"):
    expect(len(texts(f"url[@type='{kind}']")) == 1
           and texts(f"url[@type='{kind}']")[0].startswith(homepage[0]),
           f"no {kind} link under the homepage")

colours = {colour.get("scheme_preference"): colour.text
           for colour in component.findall("branding/color[@type='primary']")}
expect(colours.get("light") == "#2a64b0", f"the light colour is not the icon's blue: {colours}")
dark = colours.get("dark", "")
expect(re.fullmatch(r"#[0-9a-f]{6}", dark) and dark != colours.get("light"),
       f"no dark colour of its own: {colours}")
expect(component.find("icon[@type='stock']") is None, "a stock icon, which is for system icons")

expect(sorted(texts("supports/control")) == ["keyboard", "pointing"],
       f"supported controls: {texts('supports/control')}")
lengths = {length.get("side", "shortest"): int(length.text)
           for length in component.findall("requires/display_length")}
expect(set(lengths) == {"shortest", "longest"}, f"display lengths: {lengths}")

# The screenshots: one default, each with a caption, each a PNG in the repository that fits in
# the display that the metainfo asks for, named under the homepage.
screenshots = component.findall("screenshots/screenshot")
expect(len(screenshots) >= 2, f"{len(screenshots)} screenshots")
expect([shot.get("type") for shot in screenshots].count("default") == 1, "not one default one")
for shot in screenshots:
    url = shot.findtext("image", "").strip()
    expect(shot.findtext("caption", "").strip(), f"{url} has no caption")
    name = url.removeprefix(f"{homepage[0]}screenshots/")
    png = screenshots_dir / name
    if name == url or "/" in name or not png.is_file():
        failures.append(f"{url} is not a file of {screenshots_dir}")
        continue
    header = png.read_bytes()[:24]
    expect(header[:8] == b"\x89PNG\r\n\x1a\n", f"{png} is not a PNG")
    width, height = int.from_bytes(header[16:20], "big"), int.from_bytes(header[20:24], "big")
    expect(width <= lengths.get("longest", 0) and height <= lengths.get("shortest", 0),
           f"{png}, {width} x {height}, does not fit the display lengths {lengths}")

# Each release's notes are the paragraphs of its changelog entry.
releases = component.findall("releases/release")
expect(releases, "no release")
words = " ".join(changelog.read_text().split())
for release in releases:
    notes = [" ".join(p.text.split()) for p in release.findall("description/p")]
    expect(notes, f"release {release.get('version')} has no notes")
    for note in notes:
        expect(note in words, f"release {release.get('version')}: not in the changelog: {note}")

for failure in failures:
    print(f"FAIL: {failure}")
if failures:
    sys.exit(1)
print("PASS: appstreamcli accepts it; links, branding, screenshots, releases, "
      "display and controls")
