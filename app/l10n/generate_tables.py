#!/usr/bin/env python3
"""Turns the key list and the per-language JSON tables into C++.

    generate_tables.py KEYS OUT_DIR TABLE.json...

Writes OUT_DIR/app_localizations.h (the abstract table), one header and source per
language (app_localizations_<code>.h/.cpp) and app_localizations_registry.cpp (which
languages have a table of their own). Any inconsistency between a table and the key
list stops the build with a message naming the file and the key, and so does a table
whose texts show other arguments than the English ones or whose plural forms name a
category that ICU's rules for its language never choose.
"""

import ctypes
import ctypes.util
import json
import os
import re
import sys

PLACEHOLDER = re.compile(r"\{(\d+)\}")
PLURAL_CATEGORIES = ("zero", "one", "two", "few", "many", "other")
# Member names that C++ (or Qt's keyword macros) reserve get a trailing underscore.
CPP_RESERVED = set(
    "alignas alignof and asm auto bool break case catch char class const continue default delete do double else "
    "enum explicit export extern false float for friend goto if inline int long mutable namespace new not operator "
    "or private protected public register return short signed sizeof static struct switch template this throw true "
    "try typedef typename union unsigned using virtual void volatile while xor signals slots emit foreach forever".split()
)
CPP_TYPES = {"text": "const QString&", "int": "qint64", "value": "const QVariant&"}
# Members whose argument places are fixed here instead of following the English table: every
# table answers `updateDownloading` with one constant text, whatever version it is given.
FIXED_PLACEHOLDERS = {"updateDownloading": set()}


class KeyError_(Exception):
    pass


def fail(message):
    sys.stderr.write("l10n: " + message + "\n")
    sys.exit(1)


def read_keys(path):
    keys = []  # (kind, name, [arg kinds], [optional flags])
    aliases = []  # (name, target, [arg kinds])
    seen = set()
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            words = line.split()
            where = "%s:%d" % (path, number)
            kind, name = words[0], words[1] if len(words) > 1 else None
            if not name or not re.fullmatch(r"[a-z][A-Za-z0-9]*", name):
                fail("%s: bad member name" % where)
            if name in seen:
                fail("%s: %s is listed twice" % (where, name))
            seen.add(name)
            if kind == "get" and len(words) == 2:
                keys.append(("get", name, [], []))
            elif kind == "plural" and len(words) == 2:
                keys.append(("plural", name, [], []))
            elif kind == "fmt" and len(words) > 2:
                args, optional = [], []
                for word in words[2:]:
                    base = word.rstrip("?")
                    if base not in CPP_TYPES:
                        fail("%s: unknown argument kind %s" % (where, word))
                    args.append(base)
                    optional.append(word.endswith("?"))
                keys.append(("fmt", name, args, optional))
            elif kind == "alias" and len(words) >= 3:
                for word in words[3:]:
                    if word not in CPP_TYPES:
                        fail("%s: unknown argument kind %s" % (where, word))
                aliases.append((name, words[2], words[3:]))
            else:
                fail("%s: cannot read '%s'" % (where, line))
    by_name = {k[1]: k for k in keys}
    for name, target, args in aliases:
        if target not in by_name:
            fail("alias %s repeats unknown member %s" % (name, target))
        if len(args) != len(by_name[target][2]) or by_name[target][0] == "plural":
            fail("alias %s does not take the arguments of %s" % (name, target))
    return keys, aliases


def split_text(text, arity, where, optional=None, allow_missing=False):
    """Splits a text into literal pieces and argument numbers; checks the places."""
    parts, used, last = [], [], 0
    for m in PLACEHOLDER.finditer(text):
        index = int(m.group(1))
        if index < 1 or index > arity:
            fail("%s: placeholder {%d} beyond the %d argument(s)" % (where, index, arity))
        if index in used:
            fail("%s: argument {%d} used twice" % (where, index))
        used.append(index)
        if m.start() > last:
            parts.append(text[last:m.start()])
        parts.append(index)
        last = m.end()
    if last < len(text):
        parts.append(text[last:])
    for index in range(1, arity + 1):
        if index not in used and not allow_missing and not (optional and optional[index - 1]):
            fail("%s: argument {%d} is not used" % (where, index))
    return parts


def placeholders(text):
    return {int(m.group(1)) for m in PLACEHOLDER.finditer(text)}


def check_against_english(path, table, english, keys):
    """A table shows the same arguments as the English one, in whatever order its language needs."""
    for kind, name, _, _ in keys:
        where = "%s: %s" % (path, name)
        if kind == "fmt":
            fixed = name in FIXED_PLACEHOLDERS
            expected = FIXED_PLACEHOLDERS[name] if fixed else placeholders(english[name])
            found = placeholders(table[name])
            if found != expected:
                fail("%s: shows the arguments {%s} where %s shows {%s}" % (
                    where, ", ".join(map(str, sorted(found))), "every table" if fixed else "the English table",
                    ", ".join(map(str, sorted(expected)))))
        elif kind == "plural" and "zero" in table[name] and "zero" in english[name]:
            # The count 0 reads as a word ("Off") or as a number in both languages alike.
            if placeholders(table[name]["zero"]) != placeholders(english[name]["zero"]):
                fail("%s: the zero form %s the count, unlike the English one" % (
                    where, "shows" if placeholders(table[name]["zero"]) else "hides"))


class IcuPluralRules:
    """The plural categories ICU knows for a language, read through ICU's C interface."""

    def __init__(self):
        i18n_name = ctypes.util.find_library("icui18n")
        uc_name = ctypes.util.find_library("icuuc")
        if not i18n_name or not uc_name:
            fail("ICU (libicui18n, libicuuc) is needed to check the plural categories")
        i18n, uc = ctypes.CDLL(i18n_name), ctypes.CDLL(uc_name)
        # ICU renames its C functions by major version (uplrules_open_72) unless built without it.
        version = re.search(r"\.so\.(\d+)", i18n_name)
        suffixes = (["_" + version.group(1)] if version else []) + [""]

        def function(lib, name, restype, argtypes):
            for suffix in suffixes:
                f = getattr(lib, name + suffix, None)
                if f is not None:
                    f.restype, f.argtypes = restype, argtypes
                    return f
            fail("ICU has no function %s" % name)

        status = ctypes.POINTER(ctypes.c_int)
        self._open = function(i18n, "uplrules_open", ctypes.c_void_p, [ctypes.c_char_p, status])
        self._close = function(i18n, "uplrules_close", None, [ctypes.c_void_p])
        self._keywords = function(i18n, "uplrules_getKeywords", ctypes.c_void_p, [ctypes.c_void_p, status])
        self._next = function(uc, "uenum_next", ctypes.c_char_p, [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int), status])
        self._close_enum = function(uc, "uenum_close", None, [ctypes.c_void_p])
        self._cache = {}

    def categories(self, code):
        if code not in self._cache:
            status, length = ctypes.c_int(0), ctypes.c_int(0)
            rules = self._open(code.encode("ascii"), ctypes.byref(status))
            if status.value > 0 or not rules:
                fail("ICU has no plural rules for %s (error %d)" % (code, status.value))
            found = set()
            words = self._keywords(rules, ctypes.byref(status))
            while status.value <= 0 and words:
                word = self._next(words, ctypes.byref(length), ctypes.byref(status))
                if not word:
                    break
                found.add(word.decode("ascii"))
            if words:
                self._close_enum(words)
            self._close(rules)
            if status.value > 0 or "other" not in found:
                fail("ICU gave no plural categories for %s (error %d)" % (code, status.value))
            self._cache[code] = found
        return self._cache[code]


def check_plural_categories(path, code, table, keys, rules):
    """A form for a category the language does not have could never be chosen (zero is explicit)."""
    known = rules.categories(code)
    for kind, name, _, _ in keys:
        if kind != "plural":
            continue
        for category in table[name]:
            if category != "zero" and category not in known:
                fail("%s: %s: \"%s\" has no plural category %s (it has %s)" % (
                    path, name, code, category, ", ".join(c for c in PLURAL_CATEGORIES if c in known)))


def cpp_literal(text):
    out = []
    for ch in text:
        code = ord(ch)
        if ch == "\\":
            out.append("\\\\")
        elif ch == '"':
            out.append('\\"')
        elif ch == "\n":
            out.append("\\n")
        elif code < 0x20 or 0x7F <= code < 0xA0:
            fail("control character U+%04X in %r" % (code, text))
        elif code < 0x80:
            out.append(ch)
        elif code <= 0xFFFF:
            out.append("\\u%04X" % code)
        else:
            out.append("\\U%08X" % code)
    return '"' + "".join(out) + '"'


def u16(text):
    return "u" + cpp_literal(text)


def member(name):
    return name + "_" if name in CPP_RESERVED else name


def class_name(code):
    return "AppLocalizations" + code[0].upper() + code[1:]


def check_table(path, code, table, keys):
    names = {k[1] for k in keys}
    for name in table:
        if name not in names:
            fail("%s: unknown key %s" % (path, name))
    for kind, name, args, optional in keys:
        where = "%s: %s" % (path, name)
        if name not in table:
            fail("%s: missing key %s" % (path, name))
        value = table[name]
        if kind == "plural":
            if not isinstance(value, dict):
                fail("%s: a plural needs an object of forms" % where)
            for category, form in value.items():
                if category not in PLURAL_CATEGORIES:
                    fail("%s: unknown plural category %s" % (where, category))
                if not isinstance(form, str) or not form:
                    fail("%s: the %s form is empty" % (where, category))
                parts = split_text(form, 1, "%s (%s)" % (where, category), allow_missing=True)
                if category != "zero" and 1 not in parts:
                    fail("%s: the %s form does not show the count" % (where, category))
            if "other" not in value:
                fail("%s: plural without its other form" % where)
        else:
            if not isinstance(value, str) or not value:
                fail("%s: the text is empty or not a text" % where)
            split_text(value, len(args), where, optional)


def params(args):
    return ", ".join("%s a%d" % (CPP_TYPES[kind], i + 1) for i, kind in enumerate(args))


def write_if_changed(path, content):
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == content:
                return
    except OSError:
        pass
    with open(path, "w", encoding="utf-8") as f:
        f.write(content)


def base_header(keys, aliases, codes):
    out = [
        "// Generated from app/l10n/app_localizations.keys by generate_tables.py; do not edit.",
        "#pragma once",
        "",
        "#include <QString>",
        "#include <QStringList>",
        "#include <QVariant>",
        "",
        "#include <utility>",
        "",
        "class QWidget;",
        "",
        "// One table of the user interface's texts per language. A table answers every member",
        "// with a text of its own language and keeps no state beyond its locale name.",
        "class AppLocalizations {",
        "public:",
        "    explicit AppLocalizations(QString localeName) : localeName_(std::move(localeName)) {}",
        "    virtual ~AppLocalizations() = default;",
        "    AppLocalizations(const AppLocalizations&) = delete;",
        "    AppLocalizations& operator=(const AppLocalizations&) = delete;",
        "",
        "    // The canonical language code the table was made for (\"en\", \"ru\" ...).",
        "    const QString& localeName() const { return localeName_; }",
        "",
        "    // The language codes of the user interface, in the toolkit's order.",
        "    static const QStringList& supportedLocales();",
        "",
        "    // The table of the nearest localization scope above a widget (the root view), else",
        "    // the table the holder has in force.",
        "    static const AppLocalizations& of(const QWidget* context);",
        "",
        "    static constexpr int kMemberCount = %d;" % len(keys),
        "",
    ]
    for kind, name, args, _ in keys:
        if kind == "get":
            out.append("    virtual QString %s() const = 0;" % member(name))
        elif kind == "fmt":
            out.append("    virtual QString %s(%s) const = 0;" % (member(name), params(args)))
        else:
            out.append("    virtual QString %s(qint64 count) const = 0;" % member(name))
    out.append("")
    out.append("    // Members that repeat another member's text in every language.")
    for name, target, args in aliases:
        call = ", ".join("a%d" % (i + 1) for i in range(len(args)))
        out.append("    QString %s(%s) const { return %s(%s); }" % (member(name), params(args), member(target), call))
    out += [
        "",
        "private:",
        "    QString localeName_;",
        "};",
        "",
    ]
    return "\n".join(out)


def table_header(code):
    cls = class_name(code)
    return "\n".join([
        "// Generated by generate_tables.py; do not edit.",
        "#pragma once",
        "",
        '#include "app/l10n/app_localizations.h"',
        "",
        "class %s final : public AppLocalizations {" % cls,
        "public:",
        "    explicit %s(QString localeName = QStringLiteral(\"%s\"));" % (cls, code),
        "",
        '#include "app/l10n/app_localizations_overrides.inc"',
        "};",
        "",
    ])


def overrides_inc(keys):
    out = ["// Generated by generate_tables.py; the members every table overrides."]
    for kind, name, args, _ in keys:
        if kind == "get":
            out.append("QString %s() const override;" % member(name))
        elif kind == "fmt":
            out.append("QString %s(%s) const override;" % (member(name), params(args)))
        else:
            out.append("QString %s(qint64 count) const override;" % member(name))
    return "\n".join(out) + "\n"


def table_source(code, table, keys):
    cls = class_name(code)
    out = [
        "// Generated from app/l10n/app_localizations_%s.json by generate_tables.py; do not edit." % code,
        '#include "app/l10n/app_localizations_%s.h"' % code,
        "",
        '#include "app/l10n/plural_text.h"',
        '#include "app/l10n/text_building.h"',
        "",
        "using namespace torvelina::l10n;",
        "",
        "%s::%s(QString localeName) : AppLocalizations(std::move(localeName)) {}" % (cls, cls),
        "",
    ]
    for kind, name, args, optional in keys:
        value = table[name]
        if kind == "get":
            out.append("QString %s::%s() const { return QStringLiteral(%s); }" % (cls, member(name), cpp_literal(value)))
        elif kind == "fmt":
            parts = split_text(value, len(args), name, optional)
            used = {p for p in parts if isinstance(p, int)}
            names = []
            for i, _ in enumerate(args):
                names.append("a%d" % (i + 1) if (i + 1) in used else "")
            sig = ", ".join(
                "%s%s" % (CPP_TYPES[kind_], (" " + n) if n else "") for kind_, n in zip(args, names)
            )
            pieces = []
            for p in parts:
                if isinstance(p, int):
                    pieces.append("argumentText(a%d)" % p if args[p - 1] != "text" else "QStringView(a%d)" % p)
                else:
                    pieces.append("QStringView(%s)" % u16(p))
            out.append("QString %s::%s(%s) const {" % (cls, member(name), sig))
            out.append("    return joinPieces({%s});" % ", ".join(pieces))
            out.append("}")
        else:
            out.append("QString %s::%s(qint64 count) const {" % (cls, member(name)))
            out.append("    PluralForms forms;")
            for category in PLURAL_CATEGORIES:
                if category in value:
                    parts = split_text(value[category], 1, name, allow_missing=True)
                    before, after, has_count = "", "", False
                    for p in parts:
                        if isinstance(p, int):
                            has_count = True
                        elif has_count:
                            after = p
                        else:
                            before = p
                    out.append("    forms.%s = PluralForm{%s, %s, %s};" % (
                        category, u16(before), u16(after), "true" if has_count else "false"))
            out.append("    return pluralText(localeName(), count, forms);")
            out.append("}")
    return "\n".join(out) + "\n"


def registry_source(codes):
    out = [
        "// Generated by generate_tables.py; do not edit.",
        '#include "app/l10n/app_localizations_registry.h"',
        "",
    ]
    for code in codes:
        out.append('#include "app/l10n/app_localizations_%s.h"' % code)
    out += [
        "",
        "namespace torvelina::l10n {",
        "",
        "std::unique_ptr<AppLocalizations> makeOwnTable(const QString& code) {",
    ]
    for code in codes:
        out.append('    if (code == QLatin1String("%s")) return std::make_unique<%s>(code);' % (code, class_name(code)))
    out += [
        "    return nullptr;",
        "}",
        "",
        "QStringList languagesWithOwnTable() {",
        "    return {%s};" % ", ".join('QStringLiteral("%s")' % c for c in codes),
        "}",
        "",
        "}  // namespace torvelina::l10n",
        "",
    ]
    return "\n".join(out)


def catalog_source(keys, aliases):
    """Every member of a table with sample arguments: for checks that walk a whole table."""
    sample = {"text": 'QStringLiteral("\u2039%d\u203A")', "int": "%d", "value": 'QVariant(QStringLiteral("\u2039%d\u203A"))'}
    out = [
        "// Generated by generate_tables.py; do not edit.",
        '#include "app/l10n/app_localizations_catalog.h"',
        "",
        "namespace torvelina::l10n {",
        "",
        "std::vector<MemberText> allMemberTexts(const AppLocalizations& table) {",
        "    std::vector<MemberText> out;",
        "    out.reserve(%d);" % (len(keys) + len(aliases) + 8 * len(keys)),
    ]
    for kind, name, args, _ in keys:
        if kind == "get":
            out.append('    out.push_back({QStringLiteral("%s"), MemberKind::Getter, 0, table.%s()});' % (name, member(name)))
        elif kind == "fmt":
            call = ", ".join(sample[a] % (i + 1) for i, a in enumerate(args))
            out.append('    out.push_back({QStringLiteral("%s"), MemberKind::Built, 0, table.%s(%s)});' % (name, member(name), call))
        else:
            out.append("    for (qint64 count : kSampleCounts) {")
            out.append('        out.push_back({QStringLiteral("%s"), MemberKind::Plural, count, table.%s(count)});' % (name, member(name)))
            out.append("    }")
    for name, target, args in aliases:
        call = ", ".join(sample[a] % (i + 1) for i, a in enumerate(args))
        out.append('    out.push_back({QStringLiteral("%s"), MemberKind::Alias, 0, table.%s(%s)});' % (name, member(name), call))
    out += ["    return out;", "}", "", "}  // namespace torvelina::l10n", ""]
    return "\n".join(out)


def main():
    if len(sys.argv) < 4:
        fail("usage: generate_tables.py KEYS OUT_DIR TABLE.json...")
    keys, aliases = read_keys(sys.argv[1])
    out_dir = sys.argv[2]
    os.makedirs(out_dir, exist_ok=True)
    codes = []
    tables = {}
    rules = IcuPluralRules()
    for path in sys.argv[3:]:
        m = re.search(r"app_localizations_([a-z]{2})\.json$", path)
        if not m:
            fail("%s: a table file is named app_localizations_<code>.json" % path)
        code = m.group(1)
        try:
            with open(path, encoding="utf-8") as f:
                table = json.load(f, object_pairs_hook=lambda pairs: _no_duplicates(path, pairs))
        except json.JSONDecodeError as e:
            fail("%s: %s" % (path, e))
        if not isinstance(table, dict):
            fail("%s: the table is a JSON object of keys" % path)
        check_table(path, code, table, keys)
        check_plural_categories(path, code, table, keys, rules)
        codes.append(code)
        tables[code] = (path, table)
    if "en" not in codes:
        fail("the English base table is missing")
    for code, (path, table) in tables.items():
        check_against_english(path, table, tables["en"][1], keys)
    for code, (path, table) in tables.items():
        write_if_changed(os.path.join(out_dir, "app_localizations_%s.h" % code), table_header(code))
        write_if_changed(os.path.join(out_dir, "app_localizations_%s.cpp" % code), table_source(code, table, keys))
    codes.sort()
    write_if_changed(os.path.join(out_dir, "app_localizations.h"), base_header(keys, aliases, codes))
    write_if_changed(os.path.join(out_dir, "app_localizations_overrides.inc"), overrides_inc(keys))
    write_if_changed(os.path.join(out_dir, "app_localizations_registry.cpp"), registry_source(codes))
    write_if_changed(os.path.join(out_dir, "app_localizations_catalog.cpp"), catalog_source(keys, aliases))


def _no_duplicates(path, pairs):
    result = {}
    for key, value in pairs:
        if key in result:
            fail("%s: key %s appears twice" % (path, key))
        result[key] = value
    return result


if __name__ == "__main__":
    main()
