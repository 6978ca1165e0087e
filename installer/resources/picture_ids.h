// Resource ids of the installer's pictures, for the resource script and the program alike. They
// stay clear of the client's, so a test program can carry both sets.
#ifndef PELLAR_INSTALLER_PICTURE_IDS_H
#define PELLAR_INSTALLER_PICTURE_IDS_H

// The installer's icon (16 x 16 and 32 x 32); its only icon, so the executable's own.
#define IDI_SETUP 200
// The Introduction page's picture, 112 x 110; its bottom-left pixel gives the transparent colour.
#define IDB_INTRO_PICTURE 201
// The directory button's glyph: normal and disabled, 16 x 16 each, magenta transparent.
#define IDB_DIRECTORY_GLYPH 202

#endif
