#!/bin/sh
# Renders the README's table screenshots (needs a built ./build-test or BUILD dir).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${BUILD:-$root/build-test}/zarmasa
out=$root/docs/images
mkdir -p "$out"
tmp=$(mktemp -d)
for size in 1280x720 720x1280; do
    {
        echo "click bar"; echo "frames 2"
        for b in d4button d6button d6button d8button d10button d100button d12button d20button d20button coinbutton; do
            echo "click $b"; echo "frames 3"
        done
        echo "mouse 400 300"; echo "press"; echo "frames 30"; echo "release"; echo "wait-rest 500"; echo "frames 10"
        echo "screenshot $out/table-$size-closed.png"
        echo "click bar"; echo "frames 3"
        echo "screenshot $out/table-$size-open.png"
    } > "$tmp/shot.txt"
    SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$bin" --size "$size" --prefs "$tmp/prefs.sqlite3" --seed 5 --script "$tmp/shot.txt"
done
# A drawn spell card (seed 3 draws a spell with a long name and two paragraphs).
for size in 1280x720 720x1280; do
    printf 'frames 3\nclick buyubutonu\nframes 3\nscreenshot %s\n' "$out/spell-$size.png" > "$tmp/spell.txt"
    SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$bin" --size "$size" --prefs "$tmp/spell.sqlite3" --seed 3 --script "$tmp/spell.txt"
done
# A drawn picture card (seed 30 draws the card with the longest text) and a playing card, in English.
for size in 1280x720 720x1280; do
    for deck in tarotbutton:deck-picture:30 kartbutton:deck-playing:5; do
        button=${deck%%:*}; rest=${deck#*:}; name=${rest%%:*}; seed=${rest#*:}
        printf 'frames 3\nclick %s\nframes 30\nscreenshot %s\n' "$button" "$out/$name-$size.png" > "$tmp/deck.txt"
        rm -f "$tmp/deck.sqlite3"
        LC_ALL=en_US.UTF-8 SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$bin" --size "$size" \
            --prefs "$tmp/deck.sqlite3" --seed "$seed" --script "$tmp/deck.txt"
    done
done
rm -rf "$tmp"

# The set panel with five saved sets, made through the panel as a player makes them.
tmp=$(mktemp -d)
for size in 1280x720 720x1280; do
    {
        save() {  # name, then the spawn buttons of its dice
            name=$1; shift
            for b in "$@"; do echo "click $b"; echo "frames 3"; done
            echo "click sets"; echo "frames 3"; echo "click additem"; echo "frames 3"
            echo "type $name"; echo "frames 1"; echo "click ok"; echo "frames 3"
            echo "click close"; echo "frames 2"
            echo "click fircabutton"; echo "frames 3"
        }
        echo "click bar"; echo "frames 2"  # the bar stays open: saving does not close it
        save "Fireball" d6button d6button d6button d6button d6button d6button d6button d6button
        save "Sneak attack" d20button d6button d6button d6button
        save "Longsword" d20button d8button
        save "Percentile" d100button d10button
        save "Coin toss" coinbutton
        echo "click sets"; echo "frames 4"
        echo "screenshot $out/sets-$size.png"
    } > "$tmp/sets.txt"
    SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$bin" --size "$size" --prefs "$tmp/prefs-$size.sqlite3" --seed 5 --script "$tmp/sets.txt"
done
rm -rf "$tmp"

# The settings panel, and the colours and skins board turning the table green and the numbers white.
tmp=$(mktemp -d)
for size in 1280x720 720x1280; do
    {
        echo "click bar"; echo "frames 2"
        for b in d6button d20button d8button d12button; do echo "click $b"; echo "frames 3"; done
        echo "click bar"; echo "wait-rest 500"
        echo "key tap S"; echo "frames 3"
        echo "screenshot $out/settings-$size.png"
        echo "click appearance"; echo "frames 3"
        echo "click tablepreset1"; echo "frames 2"; echo "click numberpreset1"; echo "frames 2"
        echo "screenshot $out/appearance-$size.png"
    } > "$tmp/settings.txt"
    SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$bin" --size "$size" --prefs "$tmp/settings-$size.sqlite3" --seed 5 --script "$tmp/settings.txt"
done
# French runs longest of the six languages.
printf 'frames 2\nkey tap S\nframes 3\nscreenshot %s\n' "$out/settings-french-720x1280.png" > "$tmp/french.txt"
LANG=fr_FR.UTF-8 LC_ALL=fr_FR.UTF-8 SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$bin" --size 720x1280 \
    --prefs "$tmp/french.sqlite3" --script "$tmp/french.txt"
rm -rf "$tmp"

# The settings and the help in three languages, each a first start on a device set to it.
tmp=$(mktemp -d)
for pair in english:en_GB turkish:tr_TR german:de_DE; do
    name=${pair%%:*}; locale=${pair#*:}.UTF-8
    printf 'frames 2\nkey tap S\nframes 3\nscreenshot %s\nkey tap Escape\nframes 2\nclick info\nframes 3\nscreenshot %s\n' \
        "$out/lang-settings-$name.png" "$out/lang-help-$name.png" > "$tmp/lang.txt"
    LANG=$locale LC_ALL=$locale SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$bin" --size 1280x720 \
        --prefs "$tmp/$name.sqlite3" --script "$tmp/lang.txt"
done
rm -rf "$tmp"

# The edit card of a d20 labelled "attack" with a modifier of 3, typed in as a player does.
tmp=$(mktemp -d)
for size in 1280x720 720x1280; do
    {
        echo "click bar"; echo "frames 2"
        for b in d20button d6button d8button; do echo "click $b"; echo "frames 3"; done
        echo "click bar"; echo "frames 2"
        echo "mouse 100 300"; echo "press"; echo "frames 30"; echo "release"; echo "wait-rest 500"; echo "frames 10"
        echo "click editmode"; echo "frames 3"
        echo "click editdiebutton"; echo "frames 3"  # the first die made: the d20
        echo "click labelfield"; echo "frames 2"; echo "type attack"; echo "frames 1"; echo "click ok"; echo "frames 2"
        echo "click modifierfield"; echo "frames 2"; echo "type 3"; echo "frames 1"; echo "click ok"; echo "frames 10"
        echo "screenshot $out/edit-card-$size.png"
    } > "$tmp/card.txt"
    SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$bin" --size "$size" --prefs "$tmp/prefs-$size.sqlite3" --seed 5 --script "$tmp/card.txt"
done
rm -rf "$tmp"
