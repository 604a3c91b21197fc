/*
 * Puts the timecode prompt's answer to use: either a frame to go to, which the timeline and stage
 * then show, or the frames one jog moves, which the player stores.
 */
#include "playback/timecode_asker.h"

#include "model/doc.h"
#include "playback/player.h"
#include "playback/player_host.h"

void AskWhereTo(CDoc& doc, PlayerHost& host, TimecodeAsker& asker) {
    doc.SetCurrentFrame(asker.AskTimecode(doc.CurrentFrame(), "Where to?", 0, host.ShowLength()));
    host.TimelineGoTo(doc.CurrentFrame(), true);
    host.RedrawStage();
}

void AskJogAmount(Player& player, TimecodeAsker& asker) {
    player.SetJogAmount(asker.AskTimecode(player.JogAmount, "Type frames to advance on jog", 1,
                                          player.JogAmountLimit()));
}
