"""Every screen by keyboard alone, on a real X server: editing keys and refused keys in the number box, the
File menu by Alt+F, a reading by Enter and by File, Find Out, and Enter on the exit screen's buttons."""

import subprocess

from numivex_desktop import (CheckFailed, RunningProgram, activate_window, focused, message_box, run_check,
                             wait_until, xdotool)

READING_48 = " Of a dressing room, private place, health, remote news"


def main(executable, _base):
    program = RunningProgram(executable)
    try:
        main_screen = wait_until(
            "the main screen",
            lambda: program.frame_showing(lambda f: program.find(f, "text", "Nine-digit number") is not None))
        activate_window("Numivex v1.10")

        def box():
            return program.find(main_screen, "text", "Nine-digit number").queryText().getText(0, -1)

        def wait_for_the_keyboard_in_the_box(what):
            wait_until(f"{what}: the keyboard in the number box",
                       lambda: focused(program.find(main_screen, "text", "Nine-digit number")))

        def expect_box(text, what):
            wait_until(f"{what}: the box holding '{text}'", lambda: box() == text)

        def expect_no_message(what):
            # End and BackSpace right after: a message box would take them (it is modal), so the box would
            # keep its text.
            before = box()
            xdotool("key", "End", "BackSpace")
            expect_box(before[:-1], f"{what}, then End and BackSpace (a message box would have taken them)")
            xdotool("type", before[-1])
            expect_box(before, f"{what}, then the last digit again")
            if len(program.showing_frames()) != 1:
                raise CheckFailed(f"{what} brought up another window")

        def answer_message(text):
            box = message_box(program, text)
            ok = RunningProgram.find(box, "push button", "OK")
            wait_until(f"'{text}': OK to have the focus", lambda: focused(ok))
            xdotool("key", "Return")
            wait_until(f"'{text}' to close", lambda: len(program.showing_frames()) == 1)

        # Delete deletes (X11 gives it the code 127, which is no typed character).
        wait_for_the_keyboard_in_the_box("at the start")
        xdotool("type", "--delay", "40", "51234")
        expect_box("51234", "typing")
        xdotool("key", "Home", "Delete")
        expect_box("1234", "Home, Delete")
        expect_no_message("Delete")
        xdotool("key", "End")
        xdotool("type", "--delay", "40", "56789")
        expect_box("123456789", "typing on")

        # Alt+X: no menu or button takes it here, and it types nothing.
        xdotool("key", "alt+x")
        expect_no_message("Alt+X")
        expect_box("123456789", "Alt+X")

        # Ctrl+\ types the code 28: refused with the message, as every other control code is.
        xdotool("key", "ctrl+backslash")
        answer_message("Please Enter Only Numbers")
        expect_box("123456789", "Ctrl+\\")
        wait_for_the_keyboard_in_the_box("after the message")

        # An accent composed with a dead key comes through the input method, and is refused all the same.
        subprocess.run(["setxkbmap", "-layout", "us", "-variant", "intl"], check=True)
        try:
            # The server tells its clients of the new layout before any key sent after it.
            wait_until("the international layout", lambda: "intl" in subprocess.run(
                ["setxkbmap", "-query"], capture_output=True, text=True).stdout)
            xdotool("key", "dead_acute", "e")
            answer_message("Please Enter Only Numbers")
        finally:
            subprocess.run(["setxkbmap", "-layout", "us"], check=True)
        expect_box("123456789", "a composed accent")
        wait_for_the_keyboard_in_the_box("after the accent's message")

        # Enter asks for the reading.
        xdotool("key", "Return")
        result = wait_until(
            "the result screen showing 48",
            lambda: program.frame_showing(lambda f: "48" in program.names(f, "label")))
        if READING_48 not in program.names(result, "label"):
            raise CheckFailed("the result screen does not show reading 48's text")
        if len(program.showing_frames()) != 1:
            raise CheckFailed("more than the result screen is visible")

        # Back holds the focus: Enter runs it, and the number is still in the box.
        wait_until("Back to have the focus", lambda: focused(program.find(result, "push button", "Back")))
        xdotool("key", "Return")
        main_screen = wait_until(
            "the main screen again",
            lambda: program.frame_showing(lambda f: program.find(f, "text", "Nine-digit number") is not None))
        expect_box("123456789", "after Back")
        wait_for_the_keyboard_in_the_box("after Back")

        # One Alt+F opens the File menu, where F runs Find Out.
        xdotool("key", "alt+f")
        wait_until("the File menu open", lambda: any(
            "Find Out What is on My Mind?" in program.names(f, "menu item") for f in [main_screen]))
        xdotool("key", "f")
        result = wait_until(
            "the result screen from File, Find Out",
            lambda: program.frame_showing(lambda f: "48" in program.names(f, "label")))

        # Esc runs Exit: the exit screen comes up with the keyboard on its Exit button.
        wait_until("Back to have the focus again", lambda: focused(program.find(result, "push button", "Back")))
        xdotool("key", "Escape")
        exit_screen = wait_until("the exit screen", lambda: program.frame_showing(
            lambda f: program.find(f, "push button", "Refer A Friend Now") is not None))
        exit_button = program.find(exit_screen, "push button", "Exit")
        submit = program.find(exit_screen, "push button", "Refer A Friend Now")
        wait_until("Exit to have the focus", lambda: focused(exit_button))

        # Tab runs Exit, the check box, the icon, the name field, then Refer A Friend Now; Enter presses it.
        xdotool("key", "Tab", "Tab", "Tab", "Tab")
        wait_until("Refer A Friend Now to have the focus", lambda: focused(submit))
        xdotool("key", "Return")
        answer_message("Please Enter Proper Email Address")
        # The keyboard goes to the address to correct.
        own_address = program.find(exit_screen, "text", "Your Email Address")
        wait_until("the focus in Your Email Address", lambda: focused(own_address))

        # Back to Exit; keypad Enter presses it and ends the program.
        xdotool("key", "shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab")
        wait_until("Exit to have the focus again", lambda: focused(exit_button))
        xdotool("key", "KP_Enter")
        code = program.exit_code()
        if code != 0:
            raise CheckFailed(f"keypad Enter on Exit ended the process with {code}")
        print("end-to-end: Delete, Alt+X, Ctrl+\\, Enter, Alt+F and Enter on the exit screen's buttons work")
    finally:
        program.stop()


if __name__ == "__main__":
    run_check(main)
