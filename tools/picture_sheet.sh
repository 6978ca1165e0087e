#!/usr/bin/env bash
# Puts every picture of the client and the installer on one PNG for people to look at: each at its
# own size and enlarged four times (the splash twice), on the button face's grey and on white,
# with its resource and meaning. Magenta (the mask colour) is shown as transparent.
# Usage: picture_sheet.sh <client pictures folder> <installer pictures folder> <sheet.png>
set -euo pipefail
client=$1 installer=$2 sheet=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

grey='#C0C0C0'
font=DejaVu-Sans
n=0

# A picture (PNG with transparency) at scale 1 and `big`, each on grey and on white; an opaque
# picture only once at each scale.
tile() {
    local picture=$1 big=$2 label=$3 out=$4 opaque=${5:-}
    local parts=() scale ground
    for scale in 100% "$big"; do
        for ground in "$grey" white; do
            [ -n "$opaque" ] && [ "$ground" = white ] && continue
            parts+=(\( "$picture" -filter point -resize "$scale" -background "$ground" -flatten
                    -bordercolor "$ground" -border 4 \))
        done
    done
    convert -background "$grey" -font "$font" -pointsize 11 label:"$label" \
        \( "${parts[@]}" -background "$grey" -gravity center +append \) \
        -gravity northwest -append -bordercolor "$grey" -border 2 +repage "$out"
}

# Cuts cell `index` of width `w` out of a bitmap; magenta becomes transparent.
cell() {
    local bitmap=$1 w=$2 index=$3 out=$4
    convert "$bitmap" -crop "${w}x$(identify -format %h "$bitmap")+$((index * w))+0" +repage \
        -transparent '#FF00FF' "PNG32:$out"
}

small=()
add_small() {  # picture label
    n=$((n + 1))
    tile "$1" 400% "$2" "$work/tile$n.png"
    small+=("$work/tile$n.png")
}

meanings=(
    "sending, or ticked" "not ticked" "server unavailable" "updated" "current" "(unused)"
    "web redirect, not DNS" "no such host, bad IP or group" "no hosts on the account" "(unused)"
    "banned or host disabled" "(unused)" "too many updates today" "(unused)"
    "bad user name or password" "(unused)" "(unused)" "news" "blocked by the schedule"
)
for i in "${!meanings[@]}"; do
    cell "$client/list_images.bmp" 16 "$i" "$work/list$i.png"
    add_small "$work/list$i.png" "IDB_LIST_IMAGES $i: ${meanings[$i]}"
done
for i in 0 1; do
    convert "$client/pellar.ico[$i]" "PNG32:$work/app$i.png"
    convert "$installer/setup.ico[$i]" "PNG32:$work/setup$i.png"
done
add_small "$work/app0.png" "IDI_PELLAR 16 x 16 (tray)"
add_small "$work/app1.png" "IDI_PELLAR 32 x 32"
add_small "$work/setup0.png" "installer IDI_SETUP 16 x 16"
add_small "$work/setup1.png" "installer IDI_SETUP 32 x 32"
cell "$client/help_glyph.bmp" 16 0 "$work/help0.png"
cell "$client/help_glyph.bmp" 16 1 "$work/help1.png"
add_small "$work/help0.png" "IDB_HELP_GLYPH normal"
add_small "$work/help1.png" "IDB_HELP_GLYPH disabled"
cell "$installer/directory_glyph.bmp" 16 0 "$work/dir0.png"
cell "$installer/directory_glyph.bmp" 16 1 "$work/dir1.png"
add_small "$work/dir0.png" "installer IDB_DIRECTORY_GLYPH normal"
add_small "$work/dir1.png" "installer IDB_DIRECTORY_GLYPH disabled"

# Four small tiles to a row.
rows=()
for ((i = 0; i < ${#small[@]}; i += 4)); do
    convert "${small[@]:i:4}" -bordercolor "$grey" -border 4 -background "$grey" -gravity north +append +repage "$work/row$i.png"
    rows+=("$work/row$i.png")
done
convert "${rows[@]}" -background "$grey" -gravity northwest -append +repage "$work/small.png"

cell "$client/about_logo.bmp" "$(identify -format %w "$client/about_logo.bmp")" 0 "$work/logo.png"
tile "$work/logo.png" 400% "IDB_ABOUT_LOGO $(identify -format %wx%h "$client/about_logo.bmp")" "$work/big1.png"
cell "$installer/intro.bmp" "$(identify -format %w "$installer/intro.bmp")" 0 "$work/intro.png"
tile "$work/intro.png" 400% "installer IDB_INTRO_PICTURE $(identify -format %wx%h "$installer/intro.bmp")" \
    "$work/big2.png"
convert "$client/splash.jpg" "PNG32:$work/splash.png"
tile "$work/splash.png" 200% "IDR_SPLASH_JPEG (RCDATA) $(identify -format %wx%h "$client/splash.jpg"), twice enlarged" \
    "$work/big3.png" opaque

convert "$work/small.png" "$work/big1.png" "$work/big2.png" "$work/big3.png" \
    -background "$grey" -gravity northwest -append +repage "$sheet"
echo "picture sheet: $sheet"
