// The animation control of a dialog template (class ANIMATE): a clip of the
// resource module opened by id and played between two frames, repeated or not.
// The stand-in shows the clip's id and remembers what is playing.
#pragma once

#include "plat/api.h"
#include "plat/ui/cwnd.h"

class PLAT_API CAnimateCtrl : public CWnd {
 public:
  // Opens the clip of that resource id (replacing an open one).
  BOOL Open(UINT clipId);
  // From and to are frames (to -1: the last); repeat -1 plays without end.
  BOOL Play(UINT from, UINT to, UINT repeat);
  BOOL Stop();
  BOOL Close();
  // The open clip (0: none) and whether it plays.
  UINT GetOpenClip() const;
  BOOL IsPlaying() const;
};
