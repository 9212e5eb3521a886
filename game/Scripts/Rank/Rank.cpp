#include "Scripts/Rank/Rank.h"

#include "Scripts/BackKey.h"

void Rank::OnFrame() {
  if (AndroidBackKeyDown(GetApp())) GetApp().OpenSceneInBackground("menu");
}
