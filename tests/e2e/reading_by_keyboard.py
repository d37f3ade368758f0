"""A reading by keyboard alone: type 123456789, press Enter, and find the result screen showing 48."""

from numivex_desktop import CheckFailed, RunningProgram, run_check, wait_until, xdotool


def main(executable, _base):
    program = RunningProgram(executable)
    try:
        main_screen = wait_until(
            "the main screen",
            lambda: program.frame_showing(lambda f: program.find(f, "text", "Nine-digit number") is not None))
        xdotool("search", "--sync", "--onlyvisible", "--name", "Numivex v1.10", "windowactivate", "--sync")
        xdotool("type", "--delay", "40", "123456789")
        wait_until("the number in the box",
                   lambda: program.find(main_screen, "text", "Nine-digit number").queryText().getText(0, -1)
                   == "123456789")
        xdotool("key", "Return")
        result = wait_until(
            "the result screen showing 48",
            lambda: program.frame_showing(lambda f: "48" in program.names(f, "label")))
        reading = " Of a dressing room, private place, health, remote news"
        if reading not in program.names(result, "label"):
            raise CheckFailed("the result screen does not show reading 48's text")
        if len(program.showing_frames()) != 1:
            raise CheckFailed("more than the result screen is visible")
        print("end-to-end: 123456789 and Enter show reading 48")
    finally:
        program.stop()


if __name__ == "__main__":
    run_check(main)
