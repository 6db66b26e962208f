#pragma once
// The game's own sounds, synthesized from the recipes in GameSounds.cpp and looked up by name through
// engine::AudioClips:
//   blip       a short rising tick (buttons, small pick-ups)
//   thud       a soft low knock (a soldier landing)
//   whoosh     a swept noise rush (swipes, the camera gliding)
//   coin       the two-note coin chime
//   fanfare    a rising major arpeggio with a held top note (level complete)
//   hit        a punchy knock with a noise crack (an attack landing)
//   wallThud   a heavier, duller knock (running into a wall)
//   mergePop   a quick upward pop (two soldiers merging)
//   levelFail  a slow falling four-note sting (level failed)
//   music      an eight-second loop of bass, chords and hi-hat (for the MUSIC group, looped)
//   click      a soft tick (every button press)
//   levelUp    a quick rising arpeggio (a tier gained, a start-tier purchase)
//   gatePass   an airy swish with a chime (running through a gate)
//   blockHit   a short hollow knock (a value block taking a hit)
//   chestOpen  a creaking lid, then a sparkling shimmer (the chest opening)
//   throw      a short rising swish (a stone, axe or spear leaving the hand)
//   gunShot    a sharp noise crack over a low punch (rifles, pistols, the minigun)
//   rocketLaunch  a rushing roar (a rocket leaving the tube)
//   laser      a falling electric zap (laser bolts)
//   zap        a crackle over a buzzing tone (hammers, lightning, tridents)
//   brickBreak a crumbling rattle (bricks knocked out of a wall)
//   plankCrack a woody crack (a plank shot loose)
//   gateTick   a bright rising ping (a fire gate counting a hit)
//   targetKnock  a hollow wooden knock (a target taking a hit)
//   spring     a rising, wobbling boing (a jump pad)
//   slump      a short falling tone (a lowering gate, a slowing strip)

/// Adds the sounds above to engine::AudioClips, in that order; later calls do nothing. The game's
/// content registration calls it before anything plays.
void RegisterGameSounds();
