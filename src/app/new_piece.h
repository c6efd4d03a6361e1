// `particle-demo -new DIR MUSIC`: a piece of the user's own, made in one
// command, ready to play and edit as the demo is.
//
// DIR (made, with its missing parents; an existing empty folder is taken,
// anything else there is refused) receives:
//   music.mp3       MUSIC as it is when it is an mp3 the player reads, else
//                   MUSIC (anything ffmpeg reads) through ffmpeg and lame
//                   with the build's own options (music_convert.h);
//   tempo.txt       the tempo the program hears in it (tempo_detection.h),
//                   its confidence as a comment; none when no beat is heard;
//   script.txt      two keyframes, at 0 s and at the music's end;
//   overlays.txt    the credits and the vignette's fade placed before the
//                   music's end as the demo's lie before its own;
//   shaders/, textures/, value-names.txt   the demo's (piece_template.h).
// Everything is made in a hidden folder beside DIR that becomes DIR only
// when complete, so a failure leaves no half-made piece. What was made is
// said on standard output, with how to play and edit it.
//
// Exit status: 0 made; 1 failed (the music cannot be read or converted, the
// demo's files are not found, a write failed), one line on standard error;
// 2 refused (DIR is not empty or is a file, MUSIC is not a file, other
// arguments beside), before anything is made. Main thread; no window.
#pragma once

// -1 when the command line does not ask for a new piece; otherwise the exit status.
int newPieceMain(int argc, const char* const* argv);
