// Resource numbers and types carried by skarnvale.scr. Shared by the resource script and the code.
#pragma once

#define SKV_RT_MEDIA "MediaData"
#define SKV_RT_CUSTOM "CustomData"
#define SKV_RT_SOUND "SOUND"
#define SKV_RT_AUDIOLIB "BASS"

#define IDR_ICON_MAIN 224
#define IDR_SOUND_OPENING 236
#define IDR_BITMAP_PREVIEW 432
#define IDR_BITMAP_DIALOG_BANNER 434
#define IDR_BITMAP_DIALOG_LOGO 437
#define IDR_MEDIA_DIGITS 452
#define IDR_MEDIA_MAIN 453
#define IDR_AUDIO_LIBRARY 471
#define IDR_SOUND_MAIN 477
#define IDR_SOUND_HORN 478
#define IDR_TEXT_LANGUAGE 479
#define IDR_LOADING_PICTURE 482
#define IDR_LOADING_LOGO 485
#define IDR_LOADING_CORNER_1 486
#define IDR_LOADING_CORNER_2 487
#define IDR_LOADING_CORNER_3 488
#define IDR_TEXT_DEFAULTS 492
#define IDR_ARCHIVE_KEYS 493

#define IDD_CONFIGURE 2003
#define IDD_ABOUT 235
