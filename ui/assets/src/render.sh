#!/usr/bin/env bash
# Renders the logos and the document icon from figure.svg.in (needs
# rsvg-convert from librsvg2-bin, and ImageMagick for the .ico). The outputs are committed; run this only
# after changing the drawing.
set -euo pipefail
cd "$(dirname "$0")"
out=..
blue='#394fa0'
render() { # ink width height viewbox output
  sed -e "s/@INK@/$1/g" -e "s/@W@/$2/" -e "s/@H@/$3/" -e "s/@VIEWBOX@/$4/" figure.svg.in > "/tmp/tizavel-$5.svg"
  rsvg-convert -w "$2" -h "$3" "/tmp/tizavel-$5.svg" -o "$out/$5"
}
# Light logo: the brand-blue figure, square.
render "$blue" 886 886 "0 0 200 200" LOGO-TIZAVEL.png
# Dark logo: white on transparent, 4:3 canvas with the figure centred.
render '#ffffff' 2160 1620 "-33.333 0 266.667 200" logo-dark.png
# Document icon: six sizes in one .ico.
sizes=(256 128 64 48 32 16)
for s in "${sizes[@]}"; do
  sed -e "s/@INK@/$blue/g" -e "s/@W@/$s/" -e "s/@H@/$s/" -e "s/@VIEWBOX@/0 0 200 200/" figure.svg.in > /tmp/tizavel-icon.svg
  rsvg-convert -w "$s" -h "$s" /tmp/tizavel-icon.svg -o "/tmp/tizavel-icon-$s.png"
done
/usr/bin/convert $(printf '/tmp/tizavel-icon-%s.png ' "${sizes[@]}") ../../public/icon.ico
