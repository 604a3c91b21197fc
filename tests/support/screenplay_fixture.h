#pragma once

// One short screenplay written both ways: in Fountain, with a title page, a numbered heading,
// an ordinary one and a forced one, a note, the boneyard, a voice-over, a forced cue, a
// transition and dual dialogue; and as Final Draft would save it, its text runs split
// mid-word and mid-sentence, an empty paragraph, a scene summary, a title page and SmartType
// lists. Both are the same script.

inline constexpr const char* kLighthouseFountain = R"(Title: The Lighthouse Keeper
Credit: Written by
Author: Ana Ruiz
Draft date: 1 May 2026

EXT. LIGHTHOUSE - NIGHT #7A#

Rain hammers the glass. A beam sweeps the sea.

[[Check the storm sound with Marta.]]

MARTA (V.O.)
Every night the same light.

/* An older opening:
INT. HARBOUR OFFICE - DAY
Nobody reads this. */

CUT TO:

INT. LAMP ROOM - CONTINUOUS

TOMÁS polishes the lens.

TOMÁS
(quietly)
She's late again.

@McCLANE
Not tonight, she isn't.

.THE STAIRS

Footsteps. *Slow* ones.

MARTA
Who left the door open?

TOMÁS ^
I did.

> FADE OUT.
)";

inline constexpr const char* kLighthouseFdx =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="no" ?>
<FinalDraft DocumentType="Script" Template="No" Version="5">
  <Content>
    <Paragraph Number="7A" Type="Scene Heading">
      <SceneProperties Length="1/8" Page="1" Title="">
        <Summary>
          <Paragraph Type="Action"><Text>A summary, which is no part of the script.</Text></Paragraph>
        </Summary>
      </SceneProperties>
      <Text>EXT. LIGHTHOUSE</Text><Text> - NIGHT</Text>
    </Paragraph>
    <Paragraph Type="Action">
      <Text>Rain hammers the gl</Text><Text>ass. A beam sweeps </Text><Text>the sea.</Text>
    </Paragraph>
    <Paragraph Type="Action"/>
    <Paragraph Type="Character"><Text>MARTA (V.O.)</Text></Paragraph>
    <Paragraph Type="Dialogue"><Text>Every night </Text><Text>the same light.</Text></Paragraph>
    <Paragraph Type="Transition"><Text>CUT TO:</Text></Paragraph>
    <Paragraph Type="Scene Heading"><Text>INT. LAMP ROOM - CONTINUOUS</Text></Paragraph>
    <Paragraph Type="Action"><Text>TOMÁS polishes the lens.</Text></Paragraph>
    <Paragraph Type="Character"><Text>TOMÁS</Text></Paragraph>
    <Paragraph Type="Parenthetical"><Text>(quietly)</Text></Paragraph>
    <Paragraph Type="Dialogue"><Text>She&apos;s late again.</Text></Paragraph>
    <Paragraph Type="Character"><Text>McCLANE</Text></Paragraph>
    <Paragraph Type="Dialogue"><Text>Not tonight, she isn</Text><Text>'t.</Text></Paragraph>
    <Paragraph Type="Scene Heading"><Text>THE STAIRS</Text></Paragraph>
    <Paragraph Type="Action">
      <Text>Footsteps. </Text><Text Style="Italic">Slow</Text><Text> ones.</Text>
    </Paragraph>
    <Paragraph>
      <DualDialogue>
        <Paragraph Type="Character"><Text>MARTA</Text></Paragraph>
        <Paragraph Type="Dialogue"><Text>Who left the door open?</Text></Paragraph>
        <Paragraph Type="Character"><Text>TOMÁS</Text></Paragraph>
        <Paragraph Type="Dialogue"><Text>I did.</Text></Paragraph>
      </DualDialogue>
    </Paragraph>
    <Paragraph Type="Transition"><Text>FADE OUT.</Text></Paragraph>
  </Content>
  <TitlePage>
    <Content>
      <Paragraph Alignment="Center" Type="Title"><Text>The Lighthouse Keeper</Text></Paragraph>
      <Paragraph Type="Action"><Text>Written by Ana Ruiz</Text></Paragraph>
    </Content>
  </TitlePage>
  <SmartType>
    <Characters><Character>MARTA</Character><Character>TOMÁS</Character></Characters>
    <Extensions><Extension>(V.O.)</Extension></Extensions>
  </SmartType>
</FinalDraft>
)";
