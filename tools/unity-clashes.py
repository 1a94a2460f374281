#!/usr/bin/env python3
"""Puts a target's sources into unity batches that cannot change what they mean.

usage: unity-clashes.py [--check] LIST OUTPUT [BATCH_SIZE]
LIST holds one line per source, "TARGET<tab>PATH", in the order each target compiles
them. OUTPUT receives one line per source that joins a batch, "PATH<tab>GROUP" (written
only when it changes, so that a build reading it is not redone for nothing); a source
without a line is compiled alone. With --check (run by the build before it compiles) a
change of OUTPUT is an error: the build was configured with the old batches, so the next
build configures again and uses the new ones.

A unity build compiles a batch of sources as one translation unit. What a source keeps to
itself then meets the sources after it in its batch: equal file-local declarations (in an
unnamed namespace, `static`, a namespace-scope constant) stop the compile, but a function
of the same name with other parameters becomes a silent overload, a call may reach
another source's helper, and using-directives and macros reach the sources after them.
Two sources therefore never share a batch when both declare the same file-local name,
when one calls unqualified a function the other keeps to itself without declaring that
name, or when their namespace-scope using-directives and using-declarations differ. A
source that defines or undefines a macro or sets a pragma is compiled alone. Each source
goes into the first batch of its target that has room and none of these clashes (a
source another target placed already keeps its batch). The reading is lexical and errs
on the safe side: a source kept apart only costs its own compile.
"""
import collections
import pathlib
import re
import sys

TOKEN = re.compile(
    r'//[^\n]*|/\*.*?\*/|R"([^(\s]*)\(.*?\)\1"|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\''
    r'|^[ \t]*#(?:\\\n|[^\n])*', re.S | re.M)
IDENT = re.compile(r'[A-Za-z_]\w*')
KEYWORDS = {
    "const", "constexpr", "constinit", "inline", "static", "extern", "volatile", "unsigned",
    "signed", "struct", "class", "enum", "union", "typename", "template", "operator", "using",
    "typedef", "namespace", "auto", "void", "int", "long", "short", "char", "bool", "float",
    "double", "return", "if", "while", "for", "switch", "sizeof", "decltype", "noexcept",
    "override", "final", "thread_local", "mutable", "explicit", "virtual", "friend", "new",
    "delete", "alignas", "std", "wchar_t", "true", "false", "nullptr", "this", "requires",
    "static_assert", "concept", "default",
}


def strip(text):
    """The text without comments, literals and preprocessor lines (lengths kept)."""
    def blank(match):
        return re.sub(r'[^\n]', ' ', match.group(0))
    return TOKEN.sub(blank, text)


def declared_name(statement):
    """The name a namespace-scope declaration declares, or None."""
    statement = re.sub(r'\s+', ' ', statement).strip()
    statement = re.sub(r'^template ?<.*?> ?(?=[A-Za-z_])', '', statement)
    statement = re.sub(r'\[\[.*?\]\]', '', statement)
    match = re.match(r'(?:(?:static|inline|constexpr|const) )*(?:struct|class|union|enum(?: class| struct)?) (\w+)', statement)
    if match:
        return match.group(1)
    match = re.match(r'using (\w+) ?=', statement)
    if match:
        return match.group(1)
    if statement.startswith(("using ", "namespace ", "extern ")) or not statement:
        return None
    if statement.startswith("typedef "):
        names = IDENT.findall(statement)
        return names[-1] if names else None
    # A function: the name before the first parenthesis; a variable: before '=', '{' or '['.
    head = re.split(r'[(={\[;]', statement, 1)[0]
    if "operator" in head:
        return None
    names = [n for n in IDENT.findall(head) if n not in KEYWORDS]
    return names[-1] if names else None


def file_local_names(text):
    """(names kept to the file, functions among them, namespace-scope using lines, whether
    the source must be compiled alone)."""
    alone = bool(re.search(r'^[ \t]*#[ \t]*(?:define|undef|pragma(?![ \t]+once\b)|line)\b', text, re.M))
    code = strip(text)
    names, functions, usings = set(), set(), set()
    # Scope stack: 'anon', 'ns' (named namespace) or 'other'; statements are read only at
    # namespace scope.
    stack = []
    start = 0
    i = 0
    depth_paren = 0
    while i < len(code):
        c = code[i]
        if c == '(':
            depth_paren += 1
        elif c == ')':
            depth_paren -= 1
        elif depth_paren == 0 and c in '{;}':
            at_namespace_scope = all(kind != 'other' for kind in stack)
            statement = code[start:i]
            if at_namespace_scope and c in '{;':
                ns = re.search(r'\bnamespace\s*([\w:]*)\s*$', statement)
                if c == '{' and ns:
                    stack.append('ns' if ns.group(1) else 'anon')
                    start = i + 1
                    i += 1
                    continue
                local = 'anon' in stack or re.match(r'\s*(?:\[\[.*?\]\]\s*)?(?:static|constexpr|const)\b', statement) \
                    or re.search(r'^\s*(?:inline\s+)?(?:static\s+)?const(?:expr)?\b', statement)
                using = re.match(r'\s*using\s+(?!\w+\s*=)(.*)', statement, re.S)
                if using and c == ';':
                    usings.add(re.sub(r'\s+', ' ', using.group(1)).strip())
                if local and not re.match(r'\s*(?:extern|using\s+namespace|template\s*<[^>]*>\s*(?:struct|class)\s+\w+\s*<)', statement):
                    name = declared_name(statement)
                    if name and not name.isupper():
                        names.add(name)
                        if re.search(r'\b' + name + r'\s*\(', statement) and not re.search(r'\b(?:struct|class|enum|union)\b', statement.split('(')[0]):
                            functions.add(name)
            if c == '{':
                if not (at_namespace_scope and re.search(r'\bnamespace\b', code[start:i])):
                    stack.append('other')
            elif c == '}':
                if stack:
                    stack.pop()
            start = i + 1
        i += 1
    return names, functions, frozenset(usings), alone


class Source:
    def __init__(self, path):
        text = pathlib.Path(path).read_text(encoding='utf-8', errors='replace')
        self.names, self.functions, self.usings, self.alone = file_local_names(text)
        self.code = strip(text)
        self.calls = {}

    def calls_unqualified(self, name):
        if name not in self.calls:
            self.calls[name] = bool(re.search(r'(?<![\w:.>])' + name + r'\s*\(', self.code))
        return self.calls[name]


def clash(a, b):
    if a.usings != b.usings or a.names & b.names:
        return True
    for one, other in ((a, b), (b, a)):
        for name in one.functions:
            if name not in other.names and other.calls_unqualified(name):
                return True
    return False


def main():
    arguments = sys.argv[1:]
    check = arguments[:1] == ['--check']
    if check:
        arguments = arguments[1:]
    listing, output = arguments[0], pathlib.Path(arguments[1])
    batch_size = int(arguments[2]) if len(arguments) > 2 else 8
    targets = collections.OrderedDict()
    for line in pathlib.Path(listing).read_text().splitlines():
        if line.strip():
            target, path = line.split('\t', 1)
            targets.setdefault(target, []).append(path)
    read = {}
    group_of = {}
    for target, paths in targets.items():
        batches = []
        for path in paths:
            if path in group_of:
                continue
            source = read.setdefault(path, Source(path))
            if source.alone:
                group_of[path] = None
                continue
            for batch in batches:
                if len(batch) < batch_size and not any(clash(source, read[other]) for other in batch):
                    batch.append(path)
                    break
            else:
                batches.append([path])
        for number, batch in enumerate(batches, 1):
            for path in batch:
                group_of[path] = f'{target}_{number}' if len(batch) > 1 else None
    text = ''.join(f'{path}\t{group}\n' for path, group in group_of.items() if group)
    if not output.exists() or output.read_text() != text:
        output.write_text(text)
        if check:
            print(f'{output}: the unity batches changed with the sources; run the build again '
                  'to compile with the new ones', file=sys.stderr)
            return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
