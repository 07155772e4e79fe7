"""The mutagen peer as a user would script it: one Python process looping over
the files.

    mutagen_loop.py read|write|rename FILE...
"""

import os
import sys

from mutagen import id3, mp3


def read(path):
    f = mp3.MP3(path)  # ID3v2 tag, ID3v1 tag and the audio facts
    return f.info.length, f.info.bitrate, f.tags


def write(path):
    tags = id3.ID3(path)
    tags.setall("TIT2", [id3.TIT2(encoding=1, text="新标题 New Title")])
    tags.save(path, v1=1, v2_version=3)  # v1=1: update the ID3v1 tag that is there


def rename(path):
    tags = id3.ID3(path)
    name = f"{tags['TPE1'].text[0]} - {tags['TIT2'].text[0]}.mp3".replace("/", "_")
    os.rename(path, os.path.join(os.path.dirname(path), name))


def main():
    work = {"read": read, "write": write, "rename": rename}[sys.argv[1]]
    for path in sys.argv[2:]:
        work(path)


if __name__ == "__main__":
    main()
