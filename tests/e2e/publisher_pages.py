"""Every menu entry and promotional label of the running program hands its exact page address to the
desktop, and the about screen opens modally, out of the task bar, and closes with Enter, Esc and OK."""

import tempfile

from numivex_desktop import (BrowserStandIn, CheckFailed, RunningProgram, activate_window, click, run_check,
                             wait_until, window_states, xdotool)

CAPTION = "Numivex v1.10"


def main(executable, base):
    def page(key):
        return f"{base}/numivex-free/ssd.php?page={key}"

    with tempfile.TemporaryDirectory() as folder:
        browser = BrowserStandIn(folder)
        program = RunningProgram(executable, environment=browser.environment())
        try:
            def reading_screen(marker_role, marker_name):
                return wait_until(
                    f"a screen with {marker_name}",
                    lambda: program.frame_showing(lambda f: program.find(f, marker_role, marker_name) is not None))

            main_screen = reading_screen("text", "Nine-digit number")
            activate_window(CAPTION)

            def menu(*keys):
                for key in keys:
                    xdotool("key", key)

            menu("alt+h", "o")
            browser.expect([page("help-web-page")], "Help, Online Help")
            menu("alt+h", "v")
            browser.expect([page("home-page")], "Help, Visit Us Online")
            menu("alt+h", "u")
            browser.expect([page("download-web-page")], "Help, Check for Software Update")
            menu("alt+d")
            browser.expect([page("donate")], "Donate on the menu bar")

            banner = [n for n in program.names(main_screen, "link") if base[len("http://"):] in n][0]
            click(program.find(main_screen, "link", banner))
            click(program.find(main_screen, "link", banner))
            browser.expect([page("home-page"), page("home-page")], "the banner clicked twice")
            blurb = program.find(main_screen, "link",
                                 "Know what is on your mind. Numivex can help you reorganize your thoughts "
                                 "and help you find a solution.")
            click(blurb)
            browser.expect([page("fully-branded")], "the product blurb")
            # The start-up draw chose the offer in front; only that one is showing, and a click opens its page.
            offers = [n for n in program.names(main_screen, "link") if n.startswith(("Home Business", "Co-brand"))]
            if len(offers) != 1:
                raise CheckFailed(f"the showing offers are {offers}")
            click(program.find(main_screen, "link", offers[0]))
            offer_page = page("fully-branded") if offers[0].startswith("Home Business") else page("co-brand")
            browser.expect([offer_page], "the offer in front")

            # To the result screen, and the same there.
            activate_window(CAPTION)
            xdotool("type", "--delay", "30", "123456789")
            xdotool("key", "Return")
            result = reading_screen("label", "48")
            activate_window(CAPTION)
            menu("alt+h", "c")
            browser.expect([page("download-web-page")], "result screen: Help, Check for Software Update")
            menu("alt+h", "o")
            browser.expect([page("help-web-page")], "result screen: Help, Online Help")
            offer = [n for n in program.names(result, "link") if n.startswith("Co-brand")][0]
            click(program.find(result, "link", offer))
            browser.expect([page("co-brand")], "result screen: the co-branding offer in front")

            # The about screen: modal, its link keeps it open, Enter, Esc and OK close it.
            def open_about():
                activate_window(CAPTION)
                menu("alt+h", "a")
                return wait_until("the about screen", lambda: program.frame_showing(
                    lambda f: program.find(f, "link", "Click here for more details") is not None))

            about = open_about()
            # The window manager is asked to leave the about screen (the modal one) out of the task bar, and
            # only it: the result screen stays in the task bar.
            skip = "_NET_WM_STATE_SKIP_TASKBAR"

            def modal_and_others():
                states = window_states(CAPTION)
                modal = [s for s in states if "_NET_WM_STATE_MODAL" in s]
                others = [s for s in states if "_NET_WM_STATE_MODAL" not in s]
                return (modal, others) if modal and others else None
            modal, others = wait_until("the about screen and the result screen on the X server", modal_and_others)
            if any(skip not in states for states in modal) or any(skip in states for states in others):
                raise CheckFailed(f"task bar states: about screen {modal}, other windows {others}")
            click(program.find(about, "link", "Click here for more details"))
            browser.expect([page("fully-branded")], "the about screen's details link")
            back = program.find(result, "push button", "Back")
            click(back)  # blocked while the about screen is open
            for closing in ("Escape", "Return", "ok"):
                about = about or open_about()
                if closing == "ok":
                    click(program.find(about, "push button", "OK"))
                else:  # the modal about screen has the keyboard
                    xdotool("key", closing)
                wait_until(f"the about screen to close on {closing}", lambda: program.frame_showing(
                    lambda f: program.find(f, "link", "Click here for more details") is not None) is None)
                about = None
                # Events are taken in order: once the about screen has gone, the click on Back was handled.
                if not program.frame_showing(lambda f: program.find(f, "label", "48") is not None):
                    raise CheckFailed("the result screen took a click while the about screen was open")
            print("end-to-end: every page entry and label opened its exact address; the about screen is modal")
        finally:
            program.stop()


if __name__ == "__main__":
    run_check(main)
