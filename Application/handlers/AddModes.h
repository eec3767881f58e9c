// CAddModes: the mode bits of an add to the store, which calendar kinds pass
// with every item they deliver and the store acts on. A base of the store,
// so its callers may name them through it.
#pragma once

struct CAddModes
{
  // The values are stored by plug-ins and kept as they are.
  // An item may stand in several calendars; it leaves one only when that
  // calendar says so (a delete, a move, a re-read without it) or when the
  // user's own save names its calendars anew (MODE_SAVE without
  // MODE_KEEP_HANDLERS). Any other add joins the calendars it names to the
  // item's, and is written to the calendars it names and to no other.
  enum
  {
    MODE_MERGE = 0x0,           // no bit: the newer version wins, the handler lists join (a read)
    MODE_WRITE = 0x1,           // write to the added record's writable handlers at the flush
    MODE_OVERWRITE = 0x2,       // replace without comparing times
    MODE_DELETE = 0x4,          // delete the UID
    MODE_MOVE = 0x8,            // give the live record the new handler list
    MODE_KEEP_HANDLERS = 0x10,  // with MODE_SAVE: the item's calendars stay, the named ones join them
    MODE_FROM_HANDLER = 0x8000,  // came from the handler: a delete is not sent back to it
    // The user's own change: replaces the item and its calendar list, and
    // is written; a calendar left out of the list is told to remove it.
    MODE_SAVE = MODE_WRITE | MODE_OVERWRITE,
    // An import, a copy or a drop into the calendars the user chose.
    MODE_SAVE_INTO = MODE_SAVE | MODE_KEEP_HANDLERS
  };
};
