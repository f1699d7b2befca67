#!/usr/bin/env python3
"""Keeps the documents from drifting away from the project.

Checks that
- every relative link of README.md and doc/*.md names a file that exists,
  and each "#anchor" a heading of the file it points into (GitHub's rules
  for a heading's anchor);
- the links of doc/*.md name files that cmake/Install.cmake installs beside
  them, so that they also resolve in share/doc/vadrel;
- every document the README links to under doc/ is installed by
  cmake/Install.cmake, and named by a man page;
- the README shows the two set-up commands;
- every "vadrel-tool COMMAND" that doc/maintainers.md shows in code is a
  command of "vadrel-tool --help" (and "journal SUB" a subcommand there).

usage: docs_test.py SOURCE_DIR VADREL_TOOL
"""

import os
import re
import subprocess
import sys

failures = []


def fail(message):
    failures.append(message)
    print("FAIL: " + message, file=sys.stderr)


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def without_code(text):
    """The text with fenced and indented code blocks and code spans blanked,
    so that links are looked for in prose only."""
    out = []
    fenced = False
    previous_blank = True
    for line in text.split("\n"):
        if line.lstrip().startswith("```"):
            fenced = not fenced
            out.append("")
            continue
        indented = line.startswith("    ") and previous_blank_or_code(out, previous_blank)
        if fenced or indented:
            out.append("")
        else:
            out.append(re.sub(r"`[^`]*`", "``", line))
        previous_blank = line.strip() == ""
    return "\n".join(out)


def previous_blank_or_code(out, previous_blank):
    # An indented line starts a code block after a blank line, and
    # continues one (also across blank lines) after code.
    return previous_blank or (out and out[-1] == "")


def code_text(text):
    """The code spans and code block lines of a document."""
    pieces = re.findall(r"`([^`\n]+)`", text)
    fenced = False
    for line in text.split("\n"):
        if line.lstrip().startswith("```"):
            fenced = not fenced
            continue
        if fenced or line.startswith("    "):
            pieces.append(line)
    return pieces


def anchor(heading):
    """GitHub's anchor of a heading: lower case, punctuation dropped,
    blanks made hyphens."""
    text = re.sub(r"`", "", heading.strip().lower())
    text = re.sub(r"[^\w\- ]", "", text)
    return text.replace(" ", "-")


def anchors(path):
    found = set()
    fenced = False
    for line in read(path).split("\n"):
        if line.lstrip().startswith("```"):
            fenced = not fenced
        if fenced:
            continue
        m = re.match(r"#{1,6} (.*)", line)
        if m:
            found.add(anchor(m.group(1)))
    return found


def check_links(source, path, installed):
    text = without_code(read(path))
    here = os.path.dirname(path)
    for target in re.findall(r"\]\(([^)\s]+)\)", text):
        if re.match(r"[a-z]+:", target):
            continue  # a web address or mailto:
        file_part, _, fragment = target.partition("#")
        resolved = os.path.normpath(os.path.join(here, file_part)) if file_part else path
        name = os.path.relpath(path, source)
        if not os.path.exists(resolved):
            fail(f"{name}: the link ({target}) names no file")
            continue
        if name.startswith("doc" + os.sep) and resolved != path:
            # Installed side by side in share/doc/vadrel: the target must
            # be one of the files installed there.
            if os.path.dirname(resolved) != os.path.join(source, "doc"):
                fail(f"{name}: the link ({target}) leaves doc/, so it breaks where the documents are installed")
            elif "doc/" + os.path.basename(resolved) not in installed:
                fail(f"{name}: the link ({target}) names a file cmake/Install.cmake does not install")
        if fragment and resolved.endswith(".md") and fragment not in anchors(resolved):
            fail(f"{name}: the link ({target}) names no heading of {os.path.relpath(resolved, source)}")


def main():
    source, tool = os.path.abspath(sys.argv[1]), sys.argv[2]
    readme = os.path.join(source, "README.md")
    docs = sorted(
        os.path.join(source, "doc", f) for f in os.listdir(os.path.join(source, "doc")) if f.endswith(".md")
    )

    install = read(os.path.join(source, "cmake", "Install.cmake"))

    # Links.
    for path in [readme] + docs:
        check_links(source, path, install)

    # The documents the README points to are installed and named by the
    # man pages.
    man = read(os.path.join(source, "doc", "vadrel.1.in")) + read(os.path.join(source, "doc", "vadrel-tool.1.in"))
    linked = sorted(set(re.findall(r"\]\(doc/([\w.-]+\.md)", read(readme))))
    if not linked:
        fail("README.md links to no document under doc/")
    for doc in linked:
        if "doc/" + doc not in install:
            fail(f"cmake/Install.cmake does not install doc/{doc}")
    for doc in ("manual.md", "maintainers.md", "formats.md"):
        if doc not in man:
            fail(f"no man page points to {doc}")

    # The set-up commands.
    lines = read(readme).split("\n")
    for command in ("./scripts/run.sh", "./scripts/test.sh"):
        if "    " + command not in lines:
            fail(f"README.md does not show the set-up command {command}")
        if not os.access(os.path.join(source, command), os.X_OK):
            fail(f"{command} is not an executable script")

    # The tool's commands.
    env = dict(os.environ, LC_ALL="C")
    help_text = subprocess.run([tool, "--help"], capture_output=True, text=True, env=env, check=True).stdout
    commands, subcommands = set(), set()
    for m in re.finditer(r"^  ([a-z][a-z-]*)(?: ([a-z][a-z-]*))?(?= |$)", help_text, re.M):
        commands.add(m.group(1))
        if m.group(2):
            subcommands.add(m.group(1) + " " + m.group(2))
    if not commands:
        fail("vadrel-tool --help lists no commands")
    maintainers = read(os.path.join(source, "doc", "maintainers.md"))
    named = set()
    for piece in code_text(maintainers):
        for m in re.finditer(r"vadrel-tool ([a-z][a-z-]*)(?: ([a-z][a-z-]*))?", piece):
            named.add(m.group(1))
            if m.group(1) == "journal":
                if m.group(2) is None or "journal " + m.group(2) not in subcommands:
                    fail(f"doc/maintainers.md shows 'vadrel-tool journal {m.group(2) or ''}', "
                         f"which vadrel-tool --help does not list")
    if not named:
        fail("doc/maintainers.md shows no vadrel-tool command")
    for command in sorted(named - commands):
        fail(f"doc/maintainers.md shows 'vadrel-tool {command}', which vadrel-tool --help does not list")
    # And the other way round: every command is documented somewhere there.
    for command in sorted(commands):
        if f"`{command}" not in maintainers and f"vadrel-tool {command}" not in maintainers:
            fail(f"doc/maintainers.md does not mention the command {command}")

    if failures:
        print(f"{len(failures)} check(s) failed", file=sys.stderr)
        return 1
    print(f"documents checked: {len(docs) + 1}; vadrel-tool commands named: {len(named)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
