// Resource ids of the client's pictures, for the resource script and the program alike.
#ifndef PELLAR_CLIENT_PICTURE_IDS_H
#define PELLAR_CLIENT_PICTURE_IDS_H

// The application and tray icon (16 x 16 and 32 x 32); the lowest icon id, so the executable's own.
#define IDI_PELLAR 1
// The row and log images: 19 pictures of 16 x 16 side by side, magenta transparent.
#define IDB_LIST_IMAGES 101
// The help button's glyph: normal and disabled, 16 x 16 each, magenta transparent.
#define IDB_HELP_GLYPH 102
// The about box's logo; its bottom-left pixel gives the transparent colour.
#define IDB_ABOUT_LOGO 103
// The splash picture: the bytes of a 400 x 206 JPEG.
#define IDR_SPLASH_JPEG 104

#endif
