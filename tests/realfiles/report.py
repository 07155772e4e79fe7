"""Collects mismatches and prints them so that a failure names the file, the
key, our value and theirs. Known engine bugs (owned elsewhere) are listed in
KNOWN_FAILURES of the calling test, as (file, key) glob patterns: they are printed loudly and, unless
VARNEL_REALFILES_STRICT=1, do not fail the run."""

import fnmatch
import os
import sys


class Report:
    def __init__(self, title, known=None):
        self.title = title
        self.known = known or {}
        self.failures = []   # (file, key, ours, theirs, source)
        self.known_hits = []
        self.checked = 0

    def check(self, file, key, ours, theirs, source="", ok=None):
        self.checked += 1
        good = (ours == theirs) if ok is None else ok
        if good:
            return True
        row = (file, key, ours, theirs, source)
        reason = self.known_reason(file, key)
        if reason is not None:
            self.known_hits.append(row + (reason,))
        else:
            self.failures.append(row)
        return False

    def known_reason(self, file, key):
        for (pattern_file, pattern_key), reason in self.known.items():
            if fnmatch.fnmatchcase(file, pattern_file) and fnmatch.fnmatchcase(key, pattern_key):
                return reason
        return None

    def fail(self, file, key, message):
        return self.check(file, key, message, "", ok=False)

    def finish(self):
        strict = os.environ.get("VARNEL_REALFILES_STRICT") == "1"
        out = sys.stdout
        if self.known_hits:
            out.write("\n" + "!" * 78 + "\n")
            out.write(f"!!! {self.title}: {len(self.known_hits)} KNOWN FAILURE(S) of the engine"
                      f"{' (strict: counted)' if strict else ' (not counted; VARNEL_REALFILES_STRICT=1 counts them)'}\n")
            for reason in dict.fromkeys(r[5] for r in self.known_hits):
                out.write(f"!!! known: {reason}\n")
                for file, key, ours, theirs, source, _ in (r for r in self.known_hits if r[5] == reason):
                    out.write(f"!!!   {file} :: {key}\n!!!       ours:   {ours!r}\n!!!       theirs: {theirs!r}"
                              f"{'  (' + source + ')' if source else ''}\n")
            out.write("!" * 78 + "\n")
        failures = self.failures + ([r[:5] for r in self.known_hits] if strict else [])
        if failures:
            out.write(f"\n{self.title}: {len(failures)} mismatch(es) in {self.checked} checks\n")
            for file, key, ours, theirs, source in failures:
                out.write(f"  {file} :: {key}\n      ours:   {ours!r}\n      theirs: {theirs!r}"
                          f"{'  (' + source + ')' if source else ''}\n")
            return 1
        out.write(f"{self.title}: {self.checked} checks passed"
                  f"{f', {len(self.known_hits)} known failure(s) shown above' if self.known_hits else ''}\n")
        return 0
