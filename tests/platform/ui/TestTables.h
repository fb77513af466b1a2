#pragma once

// The window layer's tests' own menus, accelerator table, bitmaps and icon,
// small stand-ins for a program's (the program's real tables are tested
// under tests/resources):
//   menu bar 15001: File 15002 (New 15013, Open 15014, separator, Recent
//     15015 with no items, separator, Exit 15033), Edit 15050 (Copy 15052),
//     Play 15060 (Record 15061, Play 15066), Options 15070 (Loop 15071),
//     Help 15100 (Help index 32787 as a system command, separator, About 15101);
//   pop-up menu 15006 (Loop 15007, Mute 15008);
//   accelerator table 15001: Space 15062, Enter 15065, Pause 15066,
//     Ctrl+Space 15061, Home 15063;
//   bitmaps 1 to 16 (11 to 16: 16 × 15, the others 40 × 32, 7 and 8 with a
//     40 × 30 picture for wide desktops and 20 × 15 otherwise), tool-bar
//     bitmaps 15251 to 15254 (20 × 17) and 15260 to 15262 (40 × 32), each a
//     coloured block on the tool bar's grey; icon 15000.
void registerTestTables();
