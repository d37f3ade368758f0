"""The exit screen as a user meets it: it comes up on top when the main screen closes, a filled referral form
opens one address whose decoded values are what was typed, each wrong form gives its one message, and Exit
ends the process."""

import tempfile
import urllib.parse

from numivex_desktop import (BrowserStandIn, CheckFailed, RunningProgram, activate_window, close_by_keyboard,
                             click, focused, gone, message_box, run_check, showing_frame_with, wait_until, xdotool)

CAPTION = "Numivex v1.10"


def main(executable, base):
    with tempfile.TemporaryDirectory() as folder:
        browser = BrowserStandIn(folder)
        program = RunningProgram(executable, environment=browser.environment())
        try:
            main_screen = showing_frame_with(program, "text", "Nine-digit number")
            activate_window(CAPTION)
            # Alt+F4 goes to the window with the keyboard: wait until the main screen has it.
            wait_until("the keyboard in the number box",
                       lambda: focused(RunningProgram.find(main_screen, "text", "Nine-digit number")))
            screen = close_by_keyboard(program, "push button", "Refer A Friend Now")

            def field(prompt):
                return RunningProgram.find(screen, "text", prompt)

            def type_into(prompt, text):
                click(field(prompt))  # the prompt goes as the field takes the focus
                xdotool("key", "ctrl+a", "BackSpace")
                xdotool("type", "--delay", "20", text)

            def submit():
                click(RunningProgram.find(screen, "push button", "Refer A Friend Now"))

            def expect_message(text):
                box = message_box(program, text)
                click(RunningProgram.find(box, "push button", "OK"))
                wait_until(f"'{text}' to close", lambda: not any(
                    text in program.names(f, "label") for f in program.showing_frames()))

            # An untouched form: the two address prompts differ and have no "@".
            submit()
            expect_message("Please Enter Proper Email Address")

            entries = {"Your Name": "Bob & Ann #1", "Your Email Address": "bob+tag@example.com",
                       "Friend's Name": "Zoe = 100%", "Friend's Email Address": "bob+tag@example.com"}
            for prompt, text in entries.items():
                type_into(prompt, text)
            submit()
            expect_message("Please Enter Distinct Email Addresses")
            type_into("Friend's Email Address", "ann@exampleorg")
            submit()
            expect_message("Please Enter Proper Email Address")
            type_into("Friend's Email Address", "ann@example.org")
            submit()
            wait_until("the referral address", lambda: len(browser.opened()) == 1)
            address = browser.opened()[0]
            page, query = address.split("?", 1)
            if page != f"{base}/numivex-free/ssd.php":
                raise CheckFailed(f"the referral went to {page}")
            values = urllib.parse.parse_qsl(query, keep_blank_values=True)
            expected = [("page", "vxms-refer-a-friend"), ("taf1", "Bob & Ann #1"), ("taf2", "bob+tag@example.com"),
                        ("taf3", "Your Message\r\n"), ("taf4", "Zoe = 100%"), ("taf5", "ann@example.org"),
                        ("taf6", f"{base}/numivex-free/")]
            if values != expected:
                raise CheckFailed(f"the referral address {address} decodes to {values}")
            # Byte for byte as the program built it: nothing re-encoded on the way to the desktop.
            built = f"{base}/numivex-free/ssd.php?page=vxms-refer-a-friend" + "".join(
                f"&{key}={urllib.parse.quote(value, safe='')}" for key, value in expected[1:])
            if address != built:
                raise CheckFailed(f"the desktop was handed {address}, not {built}")

            # The screen stays, with the fields as they were; Exit ends the program.
            if gone(program, "push button", "Refer A Friend Now"):
                raise CheckFailed("the exit screen went away after the referral")
            click(RunningProgram.find(screen, "push button", "Exit"))
            code = program.exit_code()
            if code != 0:
                raise CheckFailed(f"Exit ended the process with {code}")
            print("end-to-end: the referral address carries exactly what was typed; wrong forms are refused")
        finally:
            program.stop()


if __name__ == "__main__":
    run_check(main)
