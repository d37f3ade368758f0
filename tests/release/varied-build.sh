# Sourced by the reproducibility checks: how their second build is made to differ from the first. Each
# helper adds what it could vary on this machine to the array `variations`.

listed() {
    local text
    text=$(printf '%s, ' "$@")
    echo "${text%, }"
}

# shellcheck disable=SC2317 # called on exit
unmount_shuffled() {
    if [ -n "${mounted:-}" ]; then
        fusermount -u "$mounted" || true
    fi
}
trap unmount_shuffled EXIT

# copy_checkout SOURCE COPY: what a checkout of SOURCE holds (the files git knows of and the new ones it does
# not ignore), copied to COPY.
copy_checkout() {
    mkdir -p "$2"
    (cd "$1" && git ls-files -z --cached --others --exclude-standard | xargs -0 cp --parents --no-dereference -t "$2")
}

# elsewhere_and_older COPY: a copy in another folder, its checkout half a year older.
elsewhere_and_older() {
    find "$1" -exec touch -h -d '-200 days' {} +
    variations+=("build folder" "file times")
}

# shuffled_view FOLDER VIEW [disorderfs option...]: sets `shuffled` to VIEW, a view of FOLDER that lists every
# folder in another order (disorderfs), where FUSE allows it; otherwise to FOLDER itself.
shuffled_view() {
    local folder=$1 view=$2
    shift 2
    shuffled=$folder
    if command -v disorderfs >/dev/null && [ -e /dev/fuse ]; then
        mkdir -p "$view"
        if disorderfs --shuffle-dirents=yes "$@" "$folder" "$view" >/dev/null 2>&1; then
            shuffled=$view
            mounted=$view
            variations+=("listing order")
        fi
    fi
}

# other_locale FOLDER: sets `locale` (and `locale_path`) to a locale that sorts and writes dates otherwise,
# made privately in FOLDER (no system locale needs generating); C.UTF-8 where it cannot be made.
other_locale() {
    locale=C.UTF-8
    locale_path=
    mkdir -p "$1"
    if localedef -i fr_CH -f UTF-8 "$1/fr_CH.UTF-8" >/dev/null 2>&1; then
        locale_path=$1
        locale=fr_CH.UTF-8
    fi
    variations+=("time zone" "locale" "umask")
}

# later_clock: adds to the array `run` a clock a year and a month on, where libfaketime is there.
later_clock() {
    if command -v faketime >/dev/null; then
        run+=(faketime -f '+400d')
        variations+=("date and time")
    fi
}

# not_varied EXPECTED...: says which of the expected variations this machine could not make.
not_varied() {
    local missing=() variation
    for variation in "$@"; do
        printf '%s\n' "${variations[@]}" | grep -qx "$variation" || missing+=("$variation")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Not varied on this machine: $(listed "${missing[@]}")"
    fi
}
