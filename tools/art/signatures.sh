#!/usr/bin/env bash
# Renders each opponent's signature, its first name in a hand-writing style, to
# assets/pictures/signs/N.png (men, "1" to "20") and bN.png (women, "b1" to "b20"), in the order
# of the game's opponent tables. Needs ImageMagick and the hand-writing fonts of scripts/setup.
# Run from anywhere:  tools/art/signatures.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
convert=${CONVERT:-/usr/bin/convert}
out=assets/pictures/signs
mkdir -p "$out"

men=(Karol Tomasz Witold Radosław Lech Marcin Darek Wojciech Piotr Kuba Bogusław Krzysztof Sławomir
     Bartłomiej Wiesław Dominik Mirosław Jacek Maciej Tadeusz)
women=(Aldona Dorota Paulina Patrycja Klaudia Joanna Wanda Barbara Anastazja Lucyna Olga Małgorzata
       Krystyna Maria Elżbieta Aleksandra Kinga Urszula Marta Alicja)
# Two hands, taken in turn, so that the opponents do not all sign alike.
hands=("Kaushan Script:style=Regular" "Lobster Two:style=Bold")

sign() {  # name, file, hand
  local font
  font=$(fc-match -f '%{file}' "$3")
  # Twice the size the seat shows (216 x 56), cream ink with a soft dark edge, transparent paper.
  "$convert" -size 432x112 xc:none -font "$font" -pointsize 84 -gravity center \
    -fill '#00000066' -annotate +3+5 "$1" -fill '#fff3d6' -annotate +0+0 "$1" \
    -trim +repage -resize "432x112>" -gravity center -background none -extent 432x112 +repage "PNG32:$2"
}

for i in "${!men[@]}"; do sign "${men[$i]}" "$out/$((i + 1)).png" "${hands[$((i % 2))]}"; done
for i in "${!women[@]}"; do sign "${women[$i]}" "$out/b$((i + 1)).png" "${hands[$((i % 2))]}"; done
