"""The runner of a random session over a real window: the session itself (its actions, the
answers to the boxes, and the rules checked after every action) is tests/sessions'
sessions_remote, which this starts and speaks to in its line protocol (tests/sessions/remote.h);
the runner performs each action with real input through the platform's end-to-end driver (a
scenarios.Window) and says what the window shows. A run is the sessions of a few seeds, or of
QUILLET_SESSION_SEED alone; QUILLET_SESSION_ACTIONS sets their length (300), which
sessions_remote reads."""

import os
import subprocess
import sys
import time

import scenarios
from scenarios import CONTROLS, CTRL, SHIFT

# The control characters that a key of a plain keyboard layout types as the program reads
# keys, and the key: Ctrl and a letter (the program's own reading of them), Backspace, Escape.
# A Tab or a carriage return typed as a character alone, by no key (which the headless user can
# do), no keyboard types: the Tab key and Enter do more (they move the focus, confirm).
CONTROL_KEYS = {"\b": ("Backspace", 0), "\n": ("Enter", CTRL), "\x1b": ("Escape", 0),
                "\x7f": ("Backspace", CTRL)}
for _code in range(1, 27):
    if chr(_code) not in "\t\r":
        CONTROL_KEYS.setdefault(chr(_code), (chr(ord("A") + _code - 1), CTRL))


def hex_of(text):
    return "x" + text.encode("utf-8", "surrogateescape").hex()


def text_of_hex(word):
    return bytes.fromhex(word[1:]).decode("utf-8", "surrogateescape")


def seen(q):
    """The window as the protocol's STATE: active, the focus, texts, ticks, captions."""
    focus = q.focus()
    return " ".join(["1" if q.active() else "0", str(CONTROLS.index(focus) if focus else -1)] +
                    [hex_of(t) for t in q.texts()] +
                    ["".join("1" if c else "0" for c in q.checked())] +
                    [hex_of(c) for c in q.captions()])


class Runner:
    def __init__(self, q, checker):
        self.q = q
        self.checker = checker

    def send(self, line):
        self.checker.stdin.write(line + "\n")
        self.checker.stdin.flush()

    def receive(self):
        line = self.checker.stdout.readline()
        if not line:
            raise scenarios.Failure("the session's checker went away")
        return line.split()

    def perform(self, words):
        """Does one action; False when no real input does it here."""
        q = self.q
        kind = words[0]
        if kind == "type":
            c = text_of_hex(words[1])
            if c in CONTROL_KEYS:
                q.press(*CONTROL_KEYS[c])
            elif ord(c) < 0x20:
                return False  # Tab, carriage return; Ctrl+\, ], ^ and _ type nothing here
            else:
                q.type(c)
        elif kind == "press":
            q.press(words[1], (SHIFT if words[2] == "1" else 0) | (CTRL if words[3] == "1" else 0))
        elif kind == "click":
            q.click(CONTROLS[int(words[1])])
        elif kind == "paste":
            return q.paste(text_of_hex(words[1]))
        elif kind == "clear":
            q.clear()
        elif kind == "deactivate":
            q.deactivate()
        elif kind == "activate":
            q.activate()
        elif kind == "close":
            q.close_window()
            try:
                q.wait_for(lambda: not q.running(), "the program to end")
            except scenarios.Failure:
                pass  # the checker finds that it did not: the window shows still
        else:
            raise scenarios.Failure("no such action: %r" % words)
        return True

    def answer_boxes(self):
        """Once the program has handled the action, each box it shows, answered as the
        checker says; then what the window shows, or that the program has ended."""
        q = self.q
        answered = False
        while True:
            if not q.running():
                self.send("ended %d" % q.exit_status())
                return
            q.settle()
            if not q.running():
                continue
            if not q.dialogs():
                if answered:
                    q.back_to_main()
                self.send("state " + seen(q))
                return
            answered = True
            box = q.wait_for_box()
            self.send("box %d %d %s %s" % (box.has_icon, "Cancel" in box.buttons,
                                           hex_of("\n".join(box.texts)), seen(q)))
            words = self.receive()
            if words[0] != "answer":
                raise scenarios.Failure("not an answer: %r" % words)
            how = "close box" if words[1] == "close" else words[1]
            if how == "Enter":
                # Enter answers on its press; a person's release comes after the box has gone,
                # and may confirm the field that then has the focus, bringing another box.
                q.key_down("Enter")
                q.wait_for(lambda: q.closed(box), "the box to close")
                q.key_up("Enter")
            else:
                q.dismiss(box, how)
                q.wait_for(lambda: not q.running() or q.closed(box), "the box to close")

    def run(self):
        self.send("state " + seen(self.q))
        while True:
            words = self.receive()
            if words[0] == "end":
                return
            if words[0] != "act":
                raise scenarios.Failure("not an action: %r" % words)
            if not self.perform(words[1:]):
                self.send("skipped")
                continue
            self.answer_boxes()


def run_one(checker_program, start, seed):
    """Runs the session of one seed: start() opens the window (a scenarios.Window); returns
    the checker's exit status (0 when every rule held)."""
    began = time.monotonic()
    checker = subprocess.Popen([checker_program], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               text=True, encoding="utf-8",
                               env=dict(os.environ, QUILLET_SESSION_SEED=str(seed)))
    q = None
    try:
        q = start()
        Runner(q, checker).run()
    except Exception as e:  # the runner broke: the checker says so, with the action
        print("session runner: %s" % e, file=sys.stderr, flush=True)
        try:
            checker.stdin.write("broken %s\n" % hex_of(str(e)))
            checker.stdin.flush()
        except OSError:
            pass
    finally:
        if q is not None:
            q.close()
        try:
            checker.stdin.close()
        except OSError:
            pass
    status = checker.wait(timeout=30)
    print("session seed %d: %.0f s" % (seed, time.monotonic() - began), flush=True)
    return status


def run(checker_program, start, seeds):
    """Runs the sessions of the seeds, or only that of QUILLET_SESSION_SEED when it is set;
    returns 0 when every rule held in each."""
    chosen = [int(os.environ["QUILLET_SESSION_SEED"], 0)] if os.environ.get(
        "QUILLET_SESSION_SEED") else seeds
    failed = [seed for seed in chosen if run_one(checker_program, start, seed) != 0]
    if failed:
        print("sessions failed: seeds %s (replay one: QUILLET_SESSION_SEED=N)" %
              ", ".join(map(str, failed)), flush=True)
    return 1 if failed else 0
