<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="et" sourcelanguage="en">
<context>
    <name>GuardedApplication</name>
    <message>
        <location filename="../src/widgets/GuardedApplication.cpp" line="23"/>
        <source>The program ran out of memory, so the last command was stopped. Files already written are whole; what was not saved is still unsaved.</source>
        <translation>Programmil sai mälu otsa, seepärast viimane käsk peatati. Juba kirjutatud failid on terved; mis oli salvestamata, on endiselt salvestamata.</translation>
    </message>
    <message>
        <location filename="../src/widgets/GuardedApplication.cpp" line="27"/>
        <source>The last command was stopped by an unexpected failure: %1</source>
        <translation>Viimane käsk peatati ootamatu tõrke tõttu: %1</translation>
    </message>
    <message>
        <location filename="../src/widgets/GuardedApplication.cpp" line="31"/>
        <source>The last command was stopped by an unexpected failure.</source>
        <translation>Viimane käsk peatati ootamatu tõrke tõttu.</translation>
    </message>
</context>
<context>
    <name>QtDialogs</name>
    <message>
        <location filename="../src/widgets/QtDialogs.cpp" line="150"/>
        <source>No web browser could be started for this address:
%1</source>
        <translation>Selle aadressi jaoks ei saanud veebilehitsejat käivitada:
%1</translation>
    </message>
</context>
<context>
    <name>vadrel::AboutDialog</name>
    <message>
        <location filename="../src/dialogs/AboutDialog.cpp" line="32"/>
        <source>About the program</source>
        <translation>Programmist</translation>
    </message>
    <message>
        <location filename="../src/dialogs/AboutDialog.cpp" line="52"/>
        <source>Vadrel by its contributors</source>
        <translation>Vadrel, selle autorite töö</translation>
    </message>
    <message>
        <location filename="../src/dialogs/AboutDialog.cpp" line="54"/>
        <location filename="../src/dialogs/AboutDialog.cpp" line="58"/>
        <source>E-mail : </source>
        <translation>E-post : </translation>
    </message>
    <message>
        <location filename="../src/dialogs/AboutDialog.cpp" line="55"/>
        <source>The original dictionary program by </source>
        <translation>Algse sõnastikuprogrammi tegi </translation>
    </message>
    <message>
        <location filename="../src/dialogs/AboutDialog.cpp" line="56"/>
        <source>the Vadrel contributors</source>
        <translation>Vadreli autorid</translation>
    </message>
    <message>
        <location filename="../src/dialogs/AboutDialog.cpp" line="91"/>
        <source>Licence: proprietary; all rights reserved.</source>
        <translation>Litsents: omanduslik; kõik õigused kaitstud.</translation>
    </message>
    <message>
        <location filename="../src/dialogs/AboutDialog.cpp" line="98"/>
        <source>Version %1</source>
        <translation>Versioon %1</translation>
    </message>
    <message>
        <location filename="../src/dialogs/AboutDialog.cpp" line="102"/>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <location filename="../src/dialogs/AboutDialog.cpp" line="110"/>
        <source>Web site : </source>
        <translation>Veebileht : </translation>
    </message>
</context>
<context>
    <name>vadrel::MainWindow</name>
    <message>
        <location filename="../src/mainwindow/MainWindowStatus.cpp" line="74"/>
        <source>Dictionary files (*.wb);;All files (*)</source>
        <translation>Sõnastikufailid (*.wb);;Kõik failid (*)</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowStatus.cpp" line="75"/>
        <source>Save As</source>
        <translation>Salvesta nimega</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowStatus.cpp" line="76"/>
        <source>dictionary files (*.wb);;text dictionary files (*.wbt)</source>
        <translation>sõnastikufailid (*.wb);;tekstisõnastikud (*.wbt)</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowStatus.cpp" line="77"/>
        <source>Export</source>
        <translation>Ekspordi</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowStart.cpp" line="351"/>
        <location filename="../src/mainwindow/MainWindowStatus.cpp" line="78"/>
        <source>Binary dictionaries (*.wb);;Text dictionaries (*.wbt)</source>
        <translation>Binaarsõnastikud (*.wb);;Tekstisõnastikud (*.wbt)</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindow.cpp" line="171"/>
        <source>Source</source>
        <translation>Lähtekeel</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindow.cpp" line="174"/>
        <source>Destination</source>
        <translation>Sihtkeel</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindow.cpp" line="181"/>
        <source>Search:</source>
        <translation>Otsi:</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindow.cpp" line="249"/>
        <source>* any string, _ any character</source>
        <translation>* mis tahes tekst, _ mis tahes märk</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindow.cpp" line="260"/>
        <source>Search in source language</source>
        <translation>Otsi lähtekeelest</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindow.cpp" line="261"/>
        <source>Search in target language</source>
        <translation>Otsi sihtkeelest</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindow.cpp" line="262"/>
        <source>Set bookmark here</source>
        <translation>Pane järjehoidja siia</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindow.cpp" line="263"/>
        <source>Go back to last bookmark</source>
        <translation>Tagasi viimase järjehoidja juurde</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindow.cpp" line="281"/>
        <source>Exact words</source>
        <translation>Täpsed sõnad</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindow.cpp" line="298"/>
        <source>&amp;File</source>
        <translation>&amp;Fail</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindow.cpp" line="300"/>
        <source>&amp;New...</source>
        <translation>&amp;Uus...</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindow.cpp" line="302"/>
        <source>&amp;Open...</source>
        <translation>&amp;Ava...</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindow.cpp" line="304"/>
        <source>&amp;Save</source>
        <translation>&amp;Salvesta</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindow.cpp" line="306"/>
        <source>Save &amp;As...</source>
        <translation>Salvesta &amp;nimega...</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindow.cpp" line="308"/>
        <source>&amp;Export...</source>
        <translation>&amp;Ekspordi...</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindow.cpp" line="309"/>
        <source>&amp;Import...</source>
        <translation>&amp;Impordi...</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindow.cpp" line="310"/>
        <source>Import &amp;Definitions...</source>
        <translation>Impordi &amp;tõlked...</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindow.cpp" line="311"/>
        <source>S&amp;ynchronize...</source>
        <translation>Sün&amp;kroniseeri...</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindow.cpp" line="312"/>
        <source>Set &amp;Properties...</source>
        <translation>Sõnastiku &amp;omadused...</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindow.cpp" line="313"/>
        <source>Stay on &amp;Top</source>
        <translation>Alati &amp;pealmine</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindow.cpp" line="315"/>
        <source>&amp;Listen to Clipboard</source>
        <translation>&amp;Jälgi lõikelauda</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindow.cpp" line="317"/>
        <source>E&amp;xit</source>
        <translation>&amp;Välju</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindow.cpp" line="320"/>
        <source>&amp;Edit</source>
        <translation>&amp;Muuda</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindow.cpp" line="324"/>
        <source>&amp;Edit Entries</source>
        <translation>&amp;Muuda kirjeid</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindow.cpp" line="328"/>
        <source>Stop Editing</source>
        <translation>Lõpeta muutmine</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindow.cpp" line="332"/>
        <source>&amp;Undo</source>
        <translation>&amp;Võta tagasi</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindow.cpp" line="337"/>
        <source>&amp;Insert Record</source>
        <translation>&amp;Lisa kirje</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindow.cpp" line="340"/>
        <location filename="../src/mainwindow/MainWindowEditing.cpp" line="78"/>
        <source>&amp;Delete Record</source>
        <translation>&amp;Kustuta kirje</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindow.cpp" line="345"/>
        <source>&amp;About...</source>
        <translation>&amp;Programmist...</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindow.cpp" line="366"/>
        <source>&amp;Google</source>
        <translation>&amp;Google</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowEditing.cpp" line="74"/>
        <source>&amp;Copy Record</source>
        <translation>K&amp;opeeri kirje</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowEditing.cpp" line="76"/>
        <source>&amp;Paste Record</source>
        <translation>Kl&amp;eebi kirje</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowEditing.cpp" line="80"/>
        <source>&amp;Insert New</source>
        <translation>&amp;Lisa uus</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowEditing.cpp" line="198"/>
        <location filename="../src/mainwindow/MainWindowStart.cpp" line="568"/>
        <location filename="../src/mainwindow/MainWindowStart.cpp" line="651"/>
        <location filename="../src/mainwindow/MainWindowStart.cpp" line="699"/>
        <location filename="../src/mainwindow/MainWindowStart.cpp" line="714"/>
        <source>Please confirm</source>
        <translation>Palun kinnita</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowMerge.cpp" line="32"/>
        <source>text dictionary files (*.wbt);;text files (*.txt);;all files (*)</source>
        <translation>tekstisõnastikud (*.wbt);;tekstifailid (*.txt);;kõik failid (*)</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowMerge.cpp" line="99"/>
        <source>Import definitions</source>
        <translation>Impordi tõlked</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowMerge.cpp" line="99"/>
        <source>Import entries</source>
        <translation>Impordi kirjed</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowMerge.cpp" line="126"/>
        <source>Longer than the dictionary keeps, and cut: %1 words (source cut, at %2 characters), %3 translations (translation cut, at %4 characters):</source>
        <translation>Pikemad, kui sõnastik hoiab, ja lühendatud: %1 sõna (lähtetekst lühendatud, %2 märgini), %3 tõlget (tõlge lühendatud, %4 märgini):</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowMerge.cpp" line="135"/>
        <source>line %1: &quot;%2&quot;</source>
        <translation>rida %1: „%2“</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowMerge.cpp" line="164"/>
        <source>%1 is read-only: %2. Synchronize would write its settings and updates, so it is not run.</source>
        <translation>%1 on ainult lugemiseks: %2. Sünkroniseerimine kirjutaks selle seaded ja uuendused, seega seda ei käivitata.</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowStart.cpp" line="60"/>
        <source>Dictionaries (*.wb *.wbt);;Binary dictionaries (*.wb);;Text dictionaries (*.wbt);;All files (*)</source>
        <translation>Sõnastikud (*.wb *.wbt);;Binaarsõnastikud (*.wb);;Tekstisõnastikud (*.wbt);;Kõik failid (*)</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowStart.cpp" line="119"/>
        <source>not a dictionary file (.wb or .wbt)</source>
        <translation>pole sõnastikufail (.wb või .wbt)</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowStart.cpp" line="173"/>
        <source>%1 was read only in part; it is not saved over its own file. Not read:%2</source>
        <translation>%1 loeti ainult osaliselt; seda ei salvestata tema enda faili peale. Lugemata:%2</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowStart.cpp" line="193"/>
        <source>another program is changing it (%1)</source>
        <translation>teine programm muudab seda (%1)</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowStart.cpp" line="195"/>
        <source>its folder cannot be written</source>
        <translation>selle kausta ei saa kirjutada</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowStart.cpp" line="203"/>
        <source>you may not write it or its folder</source>
        <translation>teil pole õigust seda või selle kausta kirjutada</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowStart.cpp" line="223"/>
        <source>%1 is opened read-only: %2. You can change it and save it under another name (File &gt; Save As).</source>
        <translation>%1 on avatud ainult lugemiseks: %2. Võite seda muuta ja salvestada teise nimega (Fail &gt; Salvesta nimega).</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowStart.cpp" line="303"/>
        <source>Open</source>
        <translation>Ava</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowStart.cpp" line="350"/>
        <source>New Dictionary</source>
        <translation>Uus sõnastik</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowStart.cpp" line="352"/>
        <source>new.wb</source>
        <translation>uus.wb</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowStart.cpp" line="358"/>
        <source>%1 is the open dictionary; a new one needs another name.</source>
        <translation>%1 on avatud sõnastik; uus vajab teist nime.</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowStart.cpp" line="460"/>
        <source>The dictionary was saved, but its journal could not be written (%1). The changes will go to the journal at the next save.</source>
        <translation>Sõnastik salvestati, kuid selle muudatuste logi ei saanud kirjutada (%1). Muudatused lähevad logisse järgmisel salvestamisel.</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowStart.cpp" line="482"/>
        <source>%1 was read only in part; saving over it would lose the rest. Choose another name.</source>
        <translation>%1 loeti ainult osaliselt; selle üle salvestamine kaotaks ülejäänu. Valige teine nimi.</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowStart.cpp" line="487"/>
        <location filename="../src/mainwindow/MainWindowStart.cpp" line="551"/>
        <source>%1 is read-only: %2. Choose another name.</source>
        <translation>%1 on ainult lugemiseks: %2. Valige teine nimi.</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowStart.cpp" line="531"/>
        <source>%1 lies beside %2, and the two would share the settings %3 and the journal %4. Choose another name.</source>
        <translation>%1 asub %2 kõrval ja need kaks jagaksid seadeid %3 ja päevikut %4. Valige teine nimi.</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowStart.cpp" line="543"/>
        <source>%1 could not be renamed to %2; it may open instead of %3 next time.</source>
        <translation>Faili %1 ei õnnestunud ümber nimetada nimeks %2; järgmisel korral võib %3 asemel avaneda see.</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowStart.cpp" line="554"/>
        <source>%1 was read only in part, so it is not saved over its own file. Choose another name.</source>
        <translation>%1 loeti ainult osaliselt, seepärast seda oma faili üle ei salvestata. Valige teine nimi.</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowStart.cpp" line="569"/>
        <source>%1 was changed by another program after it was read here. Saving over it loses that change.

Yes: save over it. No: save under another name. Cancel: do not save.</source>
        <translation>Teine programm muutis faili %1 pärast seda, kui see siin loeti. Selle üle salvestamine kaotab selle muudatuse.

Jah: salvesta üle. Ei: salvesta teise nimega. Loobu: ära salvesta.</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowStart.cpp" line="603"/>
        <source>No open dictionary</source>
        <translation>Ühtegi sõnastikku pole avatud</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowStart.cpp" line="623"/>
        <source>%1 was read only in part; exporting over it would lose the rest. Choose another name.</source>
        <translation>%1 loeti ainult osaliselt; selle üle eksportimine kaotaks ülejäänu. Valige teine nimi.</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowStart.cpp" line="652"/>
        <source>The dictionary has changed. Do you want to save the changes?</source>
        <translation>Sõnastikku on muudetud. Kas salvestada muudatused?</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowStart.cpp" line="675"/>
        <source>1 entry is longer than %1 holds (31 characters of a word, 53 of a translation) and would be cut there: %2 in the word, %3 in the translation.</source>
        <translation>1 kirje on pikem, kui %1 mahutab (sõnas 31 märki, tõlkes 53), ja lõigataks seal lühemaks: %2 sõnas, %3 tõlkes.</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowStart.cpp" line="677"/>
        <source>%1 entries are longer than %2 holds (31 characters of a word, 53 of a translation) and would be cut there: %3 in the word, %4 in the translation.</source>
        <translation>%1 kirjet on pikemad, kui %2 mahutab (sõnas 31 märki, tõlkes 53), ja lõigataks seal lühemaks: %3 sõnas, %4 tõlkes.</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowStart.cpp" line="686"/>
        <source>has a source of %1 characters, cut to 31</source>
        <translation>on %1 märgi pikkuse lähtetekstiga, lühendatakse 31 märgini</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowStart.cpp" line="687"/>
        <source>has a destination of %1 characters, cut to 53</source>
        <translation>on %1 märgi pikkuse tõlkega, lühendatakse 53 märgini</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowStart.cpp" line="693"/>
        <source>

Save as the text dictionary %1 instead, which keeps them whole?
Yes: save as %1
No: save %2 with the entries cut
Cancel: save nothing</source>
        <translation>

Kas salvestada selle asemel tekstisõnastikuna %1, mis hoiab need tervena?
Jah: salvesta nimega %1
Ei: salvesta %2 lühendatud kirjetega
Loobu: ära salvesta midagi</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowStart.cpp" line="697"/>
        <source>

The text dictionary then takes the place of %1, which is kept as %2.</source>
        <translation>

Tekstisõnastik asendab siis faili %1, mis jäetakse alles nimega %2.</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowStart.cpp" line="715"/>
        <source>%1 already exists. Replace it?</source>
        <translation>%1 on juba olemas. Kas asendada?</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowStart.cpp" line="720"/>
        <source>%1 (read-only)</source>
        <translation>%1 (ainult lugemiseks)</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowStatus.cpp" line="37"/>
        <source>Number of the entry in the first row</source>
        <translation>Esimese rea kirje number</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowStatus.cpp" line="38"/>
        <source>Number of entries</source>
        <translation>Kirjete arv</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowStatus.cpp" line="39"/>
        <source>Number of entries with a translation</source>
        <translation>Tõlkega kirjete arv</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowStatus.cpp" line="45"/>
        <source>Search</source>
        <translation>Otsing</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowStatus.cpp" line="46"/>
        <source>Entries</source>
        <translation>Kirjed</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowStatus.cpp" line="52"/>
        <source>Finds the next entry whose source matches the search text (* any string, _ any character)</source>
        <translation>Leiab järgmise kirje, mille lähtetekst sobib otsitavaga (* mis tahes tekst, _ mis tahes märk)</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowStatus.cpp" line="53"/>
        <source>Finds the next entry whose translation matches the search text</source>
        <translation>Leiab järgmise kirje, mille tõlge sobib otsitavaga</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowStatus.cpp" line="54"/>
        <source>Remembers the entry in the first row</source>
        <translation>Jätab meelde esimese rea kirje</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowStatus.cpp" line="55"/>
        <source>Goes back to the entry remembered last</source>
        <translation>Läheb tagasi viimati meelde jäetud kirje juurde</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowStatus.cpp" line="98"/>
        <source>source, row %1</source>
        <translation>lähtetekst, rida %1</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowStatus.cpp" line="99"/>
        <source>translation, row %1</source>
        <translation>tõlge, rida %1</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowStatus.cpp" line="104"/>
        <source>Editing entries</source>
        <translation>Kirjete muutmine</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowStatus.cpp" line="105"/>
        <source>Browsing: Ctrl+E edits entries</source>
        <translation>Sirvimine: Ctrl+E lubab kirjeid muuta</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowStatus.cpp" line="106"/>
        <source>Read-only: %1</source>
        <translation>Ainult lugemiseks: %1</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowCopy.cpp" line="34"/>
        <source>&amp;Copy Translation</source>
        <translation>Kopeeri &amp;tõlge</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowCopy.cpp" line="42"/>
        <source>Copy &amp;Translation</source>
        <translation>Kopeeri &amp;tõlge</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowCopy.cpp" line="44"/>
        <source>Copy E&amp;ntry</source>
        <translation>Kopeeri &amp;sõna ja tõlge</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowCopy.cpp" line="48"/>
        <source>Look Up &amp;Mouse Selection</source>
        <translation>Otsi &amp;hiirega valitud teksti</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowCopy.cpp" line="51"/>
        <source>Text selected with the mouse in any program goes to the search box</source>
        <translation>Hiirega mis tahes programmis valitud tekst läheb otsingukasti</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowFindAll.cpp" line="50"/>
        <source>found in the source and the translation</source>
        <translation>leitud lähtesõnast ja tõlkest</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowFindAll.cpp" line="51"/>
        <source>found in the source</source>
        <translation>leitud lähtesõnast</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowFindAll.cpp" line="51"/>
        <source>found in the translation</source>
        <translation>leitud tõlkest</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowFindAll.cpp" line="115"/>
        <source>&amp;Search</source>
        <translation>&amp;Otsing</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowFindAll.cpp" line="117"/>
        <source>Find &amp;All</source>
        <translation>Leia &amp;kõik</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowFindAll.cpp" line="119"/>
        <source>Find &amp;Next</source>
        <translation>Leia &amp;järgmine</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowFindAll.cpp" line="121"/>
        <source>Find &amp;Previous</source>
        <translation>Leia &amp;eelmine</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowFindAll.cpp" line="123"/>
        <source>&amp;Go to Search Box</source>
        <translation>Mine &amp;otsingukasti</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowFindAll.cpp" line="130"/>
        <source>All Hits</source>
        <translation>Kõik leiud</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowFindAll.cpp" line="145"/>
        <source>All hits</source>
        <translation>Kõik leiud</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowFindAll.cpp" line="171"/>
        <source>Searching... (Esc stops)</source>
        <translation>Otsin... (Esc peatab)</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowFindAll.cpp" line="187"/>
        <source>The dictionary is busy; try again when it is read or saved.</source>
        <translation>Sõnastik on hõivatud; proovi uuesti, kui see on loetud või salvestatud.</translation>
    </message>
    <message numerus="yes">
        <location filename="../src/mainwindow/MainWindowFindAll.cpp" line="197"/>
        <source>Stopped: %n hit(s) so far</source>
        <translation>
            <numerusform>Peatatud: seni %n leid</numerusform>
            <numerusform>Peatatud: seni %n leidu</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../src/mainwindow/MainWindowFindAll.cpp" line="198"/>
        <source>%n hit(s)</source>
        <translation>
            <numerusform>%n leid</numerusform>
            <numerusform>%n leidu</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowFindAll.cpp" line="216"/>
        <source>That entry is no longer in the dictionary.</source>
        <translation>Seda kirjet pole sõnastikus enam.</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowSpeech.cpp" line="25"/>
        <source>This program was built without eSpeak NG, so it cannot speak.</source>
        <translation>See programm on ehitatud ilma eSpeak NG-ta, nii et see ei oska hääldada.</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowSpeech.cpp" line="27"/>
        <source>eSpeak NG found no voices: install the espeak-ng-data package.</source>
        <translation>eSpeak NG ei leidnud ühtegi häält: paigalda pakett espeak-ng-data.</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowSpeech.cpp" line="30"/>
        <source>eSpeak NG has no voice for the language &quot;%1&quot;.</source>
        <extracomment>%1 is a language code such as &quot;et&quot; or &quot;en&quot;.</extracomment>
        <translation>eSpeak NG-l pole häält keele „%1” jaoks.</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowSpeech.cpp" line="32"/>
        <source>No sound output could be opened for speaking.</source>
        <translation>Hääldamiseks ei õnnestunud ühtegi heliväljundit avada.</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowSpeech.cpp" line="40"/>
        <location filename="../src/mainwindow/MainWindowSpeech.cpp" line="46"/>
        <source>&amp;Speak</source>
        <translation>&amp;Häälda</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowFavourites.cpp" line="62"/>
        <source>Fa&amp;vourites</source>
        <translation>&amp;Lemmikud</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowFavourites.cpp" line="64"/>
        <source>&amp;Mark or Unmark Favourite</source>
        <translation>&amp;Märgi lemmikuks või eemalda märge</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowFavourites.cpp" line="70"/>
        <source>Export &amp;Favourites...</source>
        <translation>Ekspordi &amp;lemmikud...</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowFavourites.cpp" line="107"/>
        <source>A favourite (Ctrl+D marks or unmarks it)</source>
        <translation>Lemmik (Ctrl+D märgib või eemaldab märke)</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowFavourites.cpp" line="181"/>
        <source>Export Favourites</source>
        <translation>Lemmikute eksport</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowFavourites.cpp" line="187"/>
        <source>None of these words has an entry in the open dictionary; nothing was exported.</source>
        <translation>Ühelgi neist sõnadest pole avatud sõnastikus kirjet; midagi ei eksporditud.</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowFavourites.cpp" line="191"/>
        <source>Flash cards, tab-separated (*.txt *.tsv);;Flash cards, CSV (*.csv);;All files (*)</source>
        <translation>Õppekaardid, tabeldusmärgiga eraldatud (*.txt *.tsv);;Õppekaardid, CSV (*.csv);;Kõik failid (*)</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowFavourites.cpp" line="193"/>
        <source>cards.txt</source>
        <translation>kaardid.txt</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowFavourites.cpp" line="197"/>
        <source>%1 is the open dictionary; the cards need another name.</source>
        <translation>%1 on avatud sõnastik; kaardid vajavad teist nime.</translation>
    </message>
    <message numerus="yes">
        <location filename="../src/mainwindow/MainWindowFavourites.cpp" line="202"/>
        <source>%n card(s) written to %1.</source>
        <translation>
            <numerusform>%n kaart kirjutati faili %1.</numerusform>
            <numerusform>%n kaarti kirjutati faili %1.</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowHistory.cpp" line="48"/>
        <source>&amp;History</source>
        <translation>&amp;Ajalugu</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowHistory.cpp" line="50"/>
        <source>&amp;Back</source>
        <translation>&amp;Tagasi</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowHistory.cpp" line="52"/>
        <source>&amp;Forward</source>
        <translation>&amp;Edasi</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowHistory.cpp" line="57"/>
        <source>&amp;Clear History</source>
        <translation>&amp;Puhasta ajalugu</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowHistory.cpp" line="60"/>
        <source>Export &amp;History...</source>
        <translation>Ekspordi ajalu&amp;gu...</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowHistory.cpp" line="175"/>
        <source>Export History</source>
        <translation>Ajaloo eksport</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowRecent.cpp" line="41"/>
        <source>Open &amp;Recent</source>
        <translation>Viimati avatu&amp;d</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowRecent.cpp" line="57"/>
        <source>&amp;%1 %2 (%3)</source>
        <extracomment>An item of File &gt; Open Recent: its number, the dictionary&apos;s file name and its folder.</extracomment>
        <translation>&amp;%1 %2 (%3)</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowRecent.cpp" line="64"/>
        <source>No recent dictionaries</source>
        <translation>Viimati avatud sõnastikke pole</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/MainWindowRecent.cpp" line="78"/>
        <source>%1 is no longer there; it was taken off the list of recent dictionaries.</source>
        <translation>%1 pole enam alles; see eemaldati viimati avatud sõnastike loendist.</translation>
    </message>
</context>
<context>
    <name>vadrel::PropertiesDialog</name>
    <message>
        <location filename="../src/dialogs/PropertiesDialog.cpp" line="33"/>
        <source>(0) keep my definition</source>
        <translation>(0) jäta minu tõlge</translation>
    </message>
    <message>
        <location filename="../src/dialogs/PropertiesDialog.cpp" line="34"/>
        <source>(1) delete mine and update</source>
        <translation>(1) kustuta minu oma ja uuenda</translation>
    </message>
    <message>
        <location filename="../src/dialogs/PropertiesDialog.cpp" line="35"/>
        <source>(2) postfix update with !!!</source>
        <translation>(2) lisa uuendus märgiga !!!</translation>
    </message>
    <message>
        <location filename="../src/dialogs/PropertiesDialog.cpp" line="42"/>
        <source>Dictionary properties editor</source>
        <translation>Sõnastiku omadused</translation>
    </message>
    <message>
        <location filename="../src/dialogs/PropertiesDialog.cpp" line="45"/>
        <source>Source language name:</source>
        <translation>Lähtekeele nimi:</translation>
    </message>
    <message>
        <location filename="../src/dialogs/PropertiesDialog.cpp" line="49"/>
        <source>Font to display source language:</source>
        <translation>Lähtekeele kirjatüüp:</translation>
    </message>
    <message>
        <location filename="../src/dialogs/PropertiesDialog.cpp" line="51"/>
        <source>Target language name:</source>
        <translation>Sihtkeele nimi:</translation>
    </message>
    <message>
        <location filename="../src/dialogs/PropertiesDialog.cpp" line="55"/>
        <source>Font to display target language:</source>
        <translation>Sihtkeele kirjatüüp:</translation>
    </message>
    <message>
        <location filename="../src/dialogs/PropertiesDialog.cpp" line="57"/>
        <source>Export empty records</source>
        <translation>Ekspordi tõlketa kirjed</translation>
    </message>
    <message>
        <location filename="../src/dialogs/PropertiesDialog.cpp" line="60"/>
        <source> When update conflicts with my additions: </source>
        <translation> Kui uuendus läheb vastuollu minu lisatuga: </translation>
    </message>
    <message>
        <location filename="../src/dialogs/PropertiesDialog.cpp" line="74"/>
        <source>Cancel</source>
        <translation>Loobu</translation>
    </message>
    <message>
        <location filename="../src/dialogs/PropertiesDialog.cpp" line="96"/>
        <source>Setting up the new dictionary %1</source>
        <translation>Uue sõnastiku %1 seadistamine</translation>
    </message>
    <message>
        <location filename="../src/dialogs/PropertiesDialog.cpp" line="118"/>
        <source>Interface language:</source>
        <translation>Kasutajaliidese keel:</translation>
    </message>
    <message>
        <location filename="../src/dialogs/PropertiesDialog.cpp" line="122"/>
        <source>The desktop&apos;s language</source>
        <translation>Töölaua keel</translation>
    </message>
    <message>
        <location filename="../src/dialogs/PropertiesDialog.cpp" line="142"/>
        <source>Click to choose</source>
        <translation>Klõpsa valimiseks</translation>
    </message>
</context>
<context>
    <name>vadrel::UpdateDialog</name>
    <message>
        <location filename="../src/dialogs/UpdateDialog.cpp" line="49"/>
        <source>Dictionary update</source>
        <translation>Sõnastiku uuendus</translation>
    </message>
    <message>
        <location filename="../src/dialogs/UpdateDialog.cpp" line="58"/>
        <source>Server: </source>
        <translation>Server: </translation>
    </message>
    <message>
        <location filename="../src/dialogs/UpdateDialog.cpp" line="60"/>
        <source>Folder:</source>
        <translation>Kataloog:</translation>
    </message>
    <message>
        <location filename="../src/dialogs/UpdateDialog.cpp" line="62"/>
        <source>Password (e-mail address)</source>
        <translation>Parool (e-posti aadress)</translation>
    </message>
    <message>
        <location filename="../src/dialogs/UpdateDialog.cpp" line="65"/>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <location filename="../src/dialogs/UpdateDialog.cpp" line="69"/>
        <location filename="../src/dialogs/UpdateDialog.cpp" line="132"/>
        <source>Cancel</source>
        <translation>Loobu</translation>
    </message>
    <message>
        <location filename="../src/dialogs/UpdateDialog.cpp" line="88"/>
        <source>%1: %2 of %3 bytes</source>
        <translation>%1: %2 / %3 baiti</translation>
    </message>
    <message>
        <location filename="../src/dialogs/UpdateDialog.cpp" line="89"/>
        <source>%1: %2 bytes</source>
        <translation>%1: %2 baiti</translation>
    </message>
</context>
<context>
    <name>vadrel::WelcomePanel</name>
    <message>
        <location filename="../src/mainwindow/WelcomePanel.cpp" line="74"/>
        <source>&lt;b&gt;No dictionary is open.&lt;/b&gt;&lt;br&gt;A dictionary file holds the words of one language with their translations, one entry a row: a binary .wb file or a text .wbt file, with its settings (languages, fonts, bookmark) in an .ini file beside it.</source>
        <translation>&lt;b&gt;Ükski sõnastik pole avatud.&lt;/b&gt;&lt;br&gt;Sõnastikufailis on ühe keele sõnad koos tõlgetega, üks kirje reas: kahendfail .wb või tekstifail .wbt, mille seaded (keeled, kirjatüübid, järjehoidja) on kõrval olevas .ini-failis.</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/WelcomePanel.cpp" line="77"/>
        <source>&amp;Open a dictionary...</source>
        <translation>&amp;Ava sõnastik...</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/WelcomePanel.cpp" line="78"/>
        <source>Chooses a dictionary file (.wb or .wbt) to open</source>
        <translation>Valib avamiseks sõnastikufaili (.wb või .wbt)</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/WelcomePanel.cpp" line="80"/>
        <source>Start from the &amp;sample</source>
        <translation>Alusta &amp;näidisest</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/WelcomePanel.cpp" line="81"/>
        <source>Opens your own copy of the English-Estonian sample dictionary</source>
        <translation>Avab sinu oma koopia inglise-eesti näidissõnastikust</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/WelcomePanel.cpp" line="83"/>
        <source>&amp;Create a new dictionary...</source>
        <translation>&amp;Loo uus sõnastik...</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/WelcomePanel.cpp" line="84"/>
        <source>Makes an empty dictionary under a name you choose</source>
        <translation>Teeb tühja sõnastiku sinu valitud nimega</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/WelcomePanel.cpp" line="85"/>
        <source>&amp;Recent dictionaries:</source>
        <translation>&amp;Viimati avatud sõnastikud:</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/WelcomePanel.cpp" line="86"/>
        <source>Enter opens the dictionary chosen</source>
        <translation>Enter avab valitud sõnastiku</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/WelcomePanel.cpp" line="95"/>
        <source>%1 (%2)</source>
        <extracomment>An item of the welcome&apos;s list of recent dictionaries: file name and folder.</extracomment>
        <translation>%1 (%2)</translation>
    </message>
</context>
<context>
    <name>vadrel::WordFinder</name>
    <message>
        <location filename="../src/mainwindow/WordFinder.cpp" line="52"/>
        <source>%1 is not in the dictionary&apos;s character set</source>
        <translation>%1 ei kuulu sõnastiku märgistikku</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/WordFinder.cpp" line="94"/>
        <source>no entry for &apos;%1&apos;</source>
        <translation>sõna &apos;%1&apos; sõnastikus pole</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/WordFinder.cpp" line="192"/>
        <source>not found</source>
        <translation>ei leitud</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/WordFinder.cpp" line="194"/>
        <source>passed the last entry and went on from the first</source>
        <translation>jõudis viimase kirjeni ja jätkas esimesest</translation>
    </message>
    <message>
        <location filename="../src/mainwindow/WordFinder.cpp" line="196"/>
        <source>passed the first entry and went on from the last</source>
        <translation>jõudis esimese kirjeni ja jätkas viimasest</translation>
    </message>
</context>
</TS>
