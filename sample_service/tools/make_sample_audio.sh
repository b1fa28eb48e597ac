#!/usr/bin/env bash
# Makes the sample audiobooks' chapter audio: Bengali speech from espeak-ng, encoded by ffmpeg as
# small mono MP3 and AAC (.m4a) files under data/static/audio, named c<chapter id>. Prints each
# file's length in whole seconds for data/audiobooks.json. Run once after changing the texts:
#
#   apt-get install espeak-ng ffmpeg
#   sample_service/tools/make_sample_audio.sh sample_service/data
set -euo pipefail
data="${1:?usage: make_sample_audio.sh <data folder>}"
for tool in espeak-ng ffmpeg ffprobe; do
  command -v "$tool" > /dev/null || { echo "needs $tool (apt-get install espeak-ng ffmpeg)" >&2; exit 1; }
done
out="$data/static/audio"
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# chapter id | format | text
chapters=(
  "201|mp3|শেষ ট্রেনের যাত্রী। প্রথম অধ্যায়: কমলাপুরের রাত। রাত তখন এগারোটা পঞ্চাশ। কমলাপুর স্টেশনের প্ল্যাটফর্মে হলুদ আলো কাঁপছে। চায়ের দোকানি কেতলি নামিয়ে রাখলেন। শেষ ট্রেনের বাঁশি বাজল, আর ধূসর চাদর গায়ে এক বৃদ্ধ যাত্রী ধীরে ধীরে তৃতীয় বগিতে উঠলেন। তাঁর হাতে ছিল একটি পুরোনো চামড়ার ব্যাগ, আর চোখে ছিল অদ্ভুত এক তাড়া।"
  "202|m4a|দ্বিতীয় অধ্যায়: হারানো যাত্রী। ভৈরব পেরোনোর পর টিকিট পরীক্ষক তৃতীয় বগিতে এসে থমকে দাঁড়ালেন। বৃদ্ধের আসন খালি, ব্যাগটি পড়ে আছে জানালার পাশে। কেউ তাঁকে নামতে দেখেনি। তরুণ সাংবাদিক রিয়া ব্যাগটি খুলে পেল একটি চিঠি, যার শেষ লাইনে লেখা: ভোরের আগে স্টেশনে পৌঁছাতে হবে।"
  "203|mp3|তৃতীয় অধ্যায়: ভোরের স্টেশন। ট্রেন যখন চট্টগ্রামে থামল, আকাশ তখন ফিকে নীল। রিয়া চিঠির ঠিকানা ধরে ছুটল পুরোনো রেল কলোনির দিকে। দরজা খুলে দাঁড়িয়ে ছিলেন সেই বৃদ্ধ, মুখে শান্ত হাসি। তিনি বললেন, কিছু যাত্রা টিকিট ছাড়াই শুরু হয়।"
  "211|m4a|সুন্দরবনের বাঘিনী। প্রথম অধ্যায়: নদীর বাঁকে। জোয়ারের জল তখন গোলপাতার শিকড় ছুঁয়ে যাচ্ছে। মৌয়াল করিম নৌকা থামিয়ে কান পাতলেন। কাদার ওপর টাটকা পায়ের ছাপ, বড় আর গভীর। বনবিবির নাম নিয়ে তিনি সঙ্গীদের ইশারা করলেন চুপ থাকতে।"
  "212|m4a|দ্বিতীয় অধ্যায়: মায়ের পাহারা। ঝোপের আড়ালে দুটি ছানা খেলছিল, আর একটু দূরে বসে ছিল বাঘিনী। করিম বুঝলেন, এ পথ তাদের নয়। নৌকা ঘুরিয়ে তাঁরা ফিরে চললেন, পেছনে রয়ে গেল বনের নিঃশব্দ পাহারা।"
  "221|mp3|মেঘের দেশে ছুটি। পাহাড়ি পথে বাস থামল সাজেকের মোড়ে। চারপাশে মেঘ এসে গায়ে লাগছে ভেজা তুলোর মতো। নীলা জানালা দিয়ে হাত বাড়িয়ে দিল, আর মেঘ তার আঙুলে জমে গেল শিশির হয়ে।"
  "222|m4a|সন্ধ্যায় কাঠের বারান্দায় বসে সবাই চা খেল। দূরে পাহাড়ের গায়ে একটি একটি করে আলো জ্বলে উঠল। নীলা ডায়েরিতে লিখল: কিছু ছুটি ক্যালেন্ডারে নয়, মনে থাকে।"
)

for entry in "${chapters[@]}"; do
  IFS='|' read -r id format text <<< "$entry"
  espeak-ng -v bn -s 135 -w "$work/c$id.wav" "$text"
  codec=(-c:a libmp3lame)
  [ "$format" = m4a ] && codec=(-c:a aac)
  ffmpeg -loglevel error -y -i "$work/c$id.wav" -ac 1 -ar 22050 "${codec[@]}" -b:a 32k \
    -map_metadata -1 -fflags +bitexact -flags:a +bitexact "$out/c$id.$format"
  seconds=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$out/c$id.$format")
  printf 'c%s.%s %.0f s\n' "$id" "$format" "$seconds"
done
