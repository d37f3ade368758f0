"""A stand-in for a screen reader's keyboard side: it asks the accessibility registry for every key with every
modifier combination, as Orca does in both its layouts, and lets each key go. With "late" it answers for
keypad Enter and keypad plus only after the toolkit's bridge gave up waiting, as a screen reader on a busy
machine does; with "prompt" it answers at once. It prints "listening" once registered."""

import sys
import time

import pyatspi

KEYPAD_ENTER, KEYPAD_PLUS = 0xff8d, 0xffab
late = sys.argv[1] == "late"


def on_key(event):
    if late and event.id in (KEYPAD_ENTER, KEYPAD_PLUS):
        time.sleep(0.25)
    return False


pyatspi.Registry.registerKeystrokeListener(on_key, mask=list(range(256)),
                                           kind=(pyatspi.KEY_PRESSED_EVENT, pyatspi.KEY_RELEASED_EVENT),
                                           synchronous=True, preemptive=True)
# The bridge offers keys only while something also listens for its events, as a screen reader does.
pyatspi.Registry.registerEventListener(lambda event: None, "window:activate", "object:state-changed:focused")
print("listening", flush=True)
pyatspi.Registry.start()
