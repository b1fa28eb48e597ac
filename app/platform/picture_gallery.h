#pragma once
// Saving pictures into a named album of the user's picture gallery. An album is a plain name (no
// separators, not "." or ".."); only picture files are taken, and saving the same picture again keeps
// both copies.
#include <QString>

class PictureGallery {
 public:
  virtual ~PictureGallery() = default;
  // Whether the app may add pictures to an album now.
  virtual bool hasAccess() = 0;
  // Asks for that access; answers whether it is granted.
  virtual bool requestAccess() = 0;
  // Copies the picture file into the album; false on any failure.
  virtual bool saveImage(QString filePath, QString album) = 0;
};
