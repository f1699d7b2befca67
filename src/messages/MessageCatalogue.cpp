// The Estonian of the messages that the core and vadrel-tool write (UTF-8).
// Each entry's English is the message exactly as the code gives it to Msg,
// MsgCp1252, ToolMsg or MsgText; its placeholders %1, %2 ... stand where the
// Estonian sentence needs them. The first line of a command's help (its
// synopsis) and the option names stay as they are typed.

#include "messages/MessageLanguage.h"

namespace vadrel {

namespace {

// Pairs of English key and Estonian text, where neighbouring literals join into one string. A
// changed blank, line break or final "\n" in a key makes it a different key, so edit it together
// with the message in the code. Placeholders go by number, not by position: "%1: %2 entry of %3"
// becomes "%1: failis %3 on %2 kirje", with %3 ahead of %2. Singular and plural are separate
// entries and both are needed, even where the Estonian is the same. Short pieces such as "holds"
// and "inflates to" are entries of their own, so their Estonian must still read well inside a
// longer sentence.
const CatalogueEntry kCatalogue[] = {
    {"holds", "sisaldab"},
    {"another process", "teine protsess"},
    {"process %1 (%2)", "protsess %1 (%2)"},
    {"being changed by %1 (lock file %2); nothing was changed, try again when it has finished",
     "seda muudab %1 (lukufail %2); midagi ei muudetud, proovi uuesti, kui see on lõpetanud"},
    {"Really delete record \r\n"
     "%1 -- %2?",
     "Kas tõesti kustutada kirje \r\n"
     "%1 -- %2?"},
    {"Cannot undo: \"%1\" is no longer in the dictionary.", "Ei saa tagasi võtta: \"%1\" pole enam sõnastikus."},
    {"holds a NUL byte at byte %1", "sisaldab NUL-baiti baidil %1"},
    {"holds byte 26, which ends a text file at byte %1", "sisaldab baiti 26, mis lõpetab tekstifaili, baidil %1"},
    {"holds a CR, which ends a line at byte %1", "sisaldab CR-i, mis lõpetab rea, baidil %1"},
    {"holds an LF, which ends a line at byte %1", "sisaldab LF-i, mis lõpetab rea, baidil %1"},
    {"holds the control byte %1 at byte %2", "sisaldab juhtbaiti %1 baidil %2"},
    {"could not be read", "ei saanud lugeda"},
    {"%1 does not end with a line end, so its last line may be cut",
     "%1 ei lõpe reavahetusega, nii et selle viimane rida võib olla pooleli"},
    {"the %1 holds a control character (byte %2 at position %3)", "%1 sisaldab juhtmärki (bait %2 kohal %3)"},
    {"the base name is empty", "baasnimi on tühi"},
    {"the base name is longer than %1 characters", "baasnimi on pikem kui %1 märki"},
    {"the base name \"%1\" starts with \".\"", "baasnimi \"%1\" algab märgiga \".\""},
    {"the base name holds byte %1 at position %2; only letters, digits, \"_\", \"-\" and \".\" may make it",
     "baasnimes on bait %1 kohal %2; baasnimes võivad olla ainult tähed, numbrid, \"_\", \"-\" ja \".\""},
    {"the update files %1.N are merged only into a dictionary named %1.wb or %1.wbt, not %2",
     "uuendusfailid %1.N liidetakse ainult sõnastikku nimega %1.wb või %1.wbt, mitte %2"},
    {"the update files are fetched into %1, but the dictionary lies in %2",
     "uuendusfailid tuuakse kausta %1, aga sõnastik on kaustas %2"},
    {"e-mail address", "e-posti aadress"},
    {"directory", "kataloog"},
    {"Connecting to %1", "Ühendun serveriga %1"},
    {"Sending the journal", "Saadan päevikut"},
    {"the server already holds %1", "serveris on %1 juba olemas"},
    {"Looking for updates", "Otsin uuendusi"},
    {"the server did not tell its login directory (PWD), so the relative directory %1 cannot be found; give it from "
     "the top, starting with /",
     "server ei öelnud oma sisselogimiskataloogi (PWD), seega suhtelist kataloogi %1 ei leia; anna see juurest alates, "
     "algusega /"},
    {"Fetching %1", "Toon faili %1"},
    {"holds byte %1 at offset %2, which no line of text holds",
     "sisaldab baiti %1 nihkel %2, mida ükski tekstirida ei sisalda"},
    {"holds no line with a word, a TAB and its translation", "ei sisalda ühtki rida sõna, TABi ja tõlkega"},
    {"refused as an update: it %1; nothing of it was merged, and it stays in the folder (remove it to have it fetched "
     "again)",
     "uuendusena tagasi lükatud: see %1; sellest ei liidetud midagi ja see jääb kausta (kustuta see, et see uuesti "
     "tuua)"},
    {"stopped on request", "peatatud soovi peale"},
    {"not a regular file (a device, pipe or socket), so it is not read or written",
     "pole tavaline fail (vaid seade, toru või sokkel), seega seda ei loeta ega kirjutata"},
    {"%1 while writing it in place over its other hard links; the whole new content is kept in %2",
     "%1 selle kirjutamisel oma kohale teiste kõvalinkide alla; kogu uus sisu on alles failis %2"},
    {"settings file", "seadete fail"},
    {"no file name given to write to", "kirjutamiseks pole failinime antud"},
    {"%1 more than %2 bytes, more than any dictionary holds; it is not read",
     "%1 rohkem kui %2 baiti, rohkem kui ükski sõnastik sisaldab; seda ei loeta"},
    {"the line %1", "rida %1"},
    {"unknown kind \"%1\" (O, C, D or I expected)", "tundmatu liik \"%1\" (oodati O, C, D või I)"},
    {"the index is not a decimal number", "indeks pole kümnendarv"},
    {"the entry text has no TAB between source and destination", "kirje tekstis pole lähteteksti ja tõlke vahel TABi"},
    {"its source %1", "selle lähtetekst %1"},
    {"its translation %1", "selle tõlge %1"},
    {"byte 26 ends the text here: the rest of the file is not read",
     "bait 26 lõpetab siin teksti: ülejäänud faili ei loeta"},
    {"no TAB between the word and its translation", "sõna ja tõlke vahel pole TABi"},
    {"%1 line was not merged:", "%1 rida jäi liitmata:"},
    {"%1 lines were not merged:", "%1 rida jäi liitmata:"},
    {"a character the code page cannot hold", "märk, mida koodilehel pole"},
    {"%1 line not imported:", "%1 rida jäi importimata:"},
    {"%1 lines not imported:", "%1 rida jäi importimata:"},
    {"line %1: %2: \"%3\"", "rida %1: %2: \"%3\""},
    {"no dictionary is open, so there is no settings file to write",
     "ükski sõnastik pole avatud, seega pole seadete faili, kuhu kirjutada"},
    {"not in the code page", "pole koodilehel"},
    {"source cut", "lähtetekst lühendatud"},
    {"translation cut", "tõlge lühendatud"},
    {"duplicate", "kordus"},
    {"malformed line", "vigane rida"},
    {"not kept by the text format", "tekstivorming ei hoia"},
    {"cannot start zlib", "zlibi ei saa käivitada"},
    {"bad compressed data: %1", "vigased pakitud andmed: %1"},
    {"inflates to", "paisub lahti pakkides"},
    {"not a StarDict .ifo file", "pole StarDicti .ifo-fail"},
    {"no such file", "sellist faili pole"},
    {"the dictionary is too large for StarDict", "sõnastik on StarDicti jaoks liiga suur"},
    {"no server given", "serverit pole antud"},
    {"bad server name: %1", "vigane serveri nimi: %1"},
    {"out of memory", "mälu sai otsa"},
    {"not connected", "ühendus puudub"},
    {"host not found: %1", "masinat ei leitud: %1"},
    {"no connection to %1: %2", "ühendust serveriga %1 pole: %2"},
    {"time-out: %1", "aeg sai läbi: %1"},
    {"login refused: %1", "sisselogimisest keelduti: %1"},
    {"the server said: %1", "server vastas: %1"},
    {"a control character in the login", "sisselogimisandmetes on juhtmärk"},
    {"libcurl: cannot start", "libcurl: ei käivitu"},
    {"the listing of %1 is longer than %2 bytes", "kataloogi %1 loetelu on pikem kui %2 baiti"},
    {"%1 is larger than %2 bytes", "%1 on suurem kui %2 baiti"},
    {"vadrel-tool compare [--profile N] [--level L] A B\n"
     "Prints the collation result of A against B: negative when A sorts first,\n"
     "0 when they are equal, positive when A sorts after B.\n"
     "  --profile N  collation profile 1 (default) or 2\n"
     "  --level L    1: letters only, 2: letters and accents, other: all levels",
     "vadrel-tool compare [--profile N] [--level L] A B\n"
     "Trükib A ja B võrdlemise tulemuse järjestuse järgi: negatiivne, kui A on\n"
     "eespool, 0, kui need on võrdsed, positiivne, kui A on B-st tagapool.\n"
     "  --profile N  järjestusprofiil 1 (vaikimisi) või 2\n"
     "  --level L    1: ainult tähed, 2: tähed ja täpid, muu: kõik tasemed"},
    {"vadrel-tool convert IN OUT [--no-empty] [--verbose] [--rejects FILE]\n"
     "Reads the dictionary IN and writes it to OUT; each is a binary (.wb) or\n"
     "text (.wbt) dictionary by its extension. Entries that OUT does not hold as\n"
     "they are (a source longer than 31 characters in a .wb or 32 in a .wbt, a\n"
     "translation longer than 53 or 52, and in a .wbt a byte 26, a CR, a leading\n"
     "\"#\", blanks at an end) are written all the same, and counted per reason\n"
     "on standard error.\n"
     "  --no-empty      leave out entries without a destination\n"
     "  --verbose       list each of those entries with its reason\n"
     "  --rejects FILE  write them to FILE, UTF-8, one line each:\n"
     "                  reason TAB source TAB translation TAB detail\n"
     "Exit status: 0 done, 1 a file could not be read or written, 2 bad usage,\n"
     "3 OUT was written but some entries will not read back the same.",
     "vadrel-tool convert IN OUT [--no-empty] [--verbose] [--rejects FILE]\n"
     "Loeb sõnastiku IN ja kirjutab selle faili OUT; kumbki on laiendi järgi\n"
     "kahend- (.wb) või tekstisõnastik (.wbt). Kirjed, mida OUT muutmata kujul ei\n"
     "hoia (.wb-s üle 31 ja .wbt-s üle 32 märgi pikkune lähtetekst, üle 53 või 52\n"
     "märgi pikkune tõlge ning .wbt-s bait 26, CR, algav \"#\" või tühikud otsas),\n"
     "kirjutatakse ikkagi ja loendatakse põhjuste kaupa standardveaväljundisse.\n"
     "  --no-empty      jäta välja tõlketa kirjed\n"
     "  --verbose       loetle kõik need kirjed koos põhjusega\n"
     "  --rejects FILE  kirjuta need faili FILE, UTF-8, igaüks oma reale:\n"
     "                  põhjus TAB lähtetekst TAB tõlge TAB üksikasi\n"
     "Lõpetamise olek: 0 tehtud, 1 faili ei saanud lugeda ega kirjutada, 2 vale\n"
     "kasutus, 3 OUT kirjutati, aga mõnda kirjet ei saa samal kujul tagasi lugeda."},
    {"vadrel-tool diff OLD NEW [-o UPDATE] [--append-only]\n"
     "Writes the update file (text entry lines, CR LF) that takes the\n"
     "dictionary OLD to NEW when merged as the program merges updates: the\n"
     "entries that are new or changed in NEW. The update is checked by merging\n"
     "it into OLD with policy 1. Entries that NEW deleted cannot travel in an\n"
     "update file and are listed on standard error, as are entries of NEW that\n"
     "the merge would not bring over as they are (a second translation of one\n"
     "source, text the line format trims or cuts). A merge line replaces the\n"
     "first translation of its word it meets: where a word has several, the\n"
     "untouched translations the update would overwrite are listed with the\n"
     "lines that overwrite them.\n"
     "  -o UPDATE      write the update to UPDATE (default: standard output)\n"
     "  --append-only  leave out of the update every line of a word whose\n"
     "                 untouched translation it would overwrite, and list them,\n"
     "                 so that merging it replaces nothing that NEW kept\n"
     "Exit status: 0 done, 1 a file could not be read or written, 2 bad usage,\n"
     "3 the update was written but does not carry every entry of NEW (also:\n"
     "lines were left out).",
     "vadrel-tool diff OLD NEW [-o UPDATE] [--append-only]\n"
     "Kirjutab uuendusfaili (kirjete tekstiread, CR LF), mis viib sõnastiku OLD\n"
     "sõnastikuks NEW, kui see liidetakse nii, nagu programm uuendusi liidab:\n"
     "kirjed, mis on NEW-s uued või muutunud. Uuendust kontrollitakse, liites selle\n"
     "OLD-i reegliga 1. NEW-s kustutatud kirjeid ei saa uuendusfailiga edasi anda;\n"
     "need loetletakse standardveaväljundis, samuti NEW-i kirjed, mida liitmine\n"
     "muutmata kujul üle ei too (sama lähteteksti teine tõlge, tekst, mida\n"
     "reavorming kärbib või lühendab). Liidetav rida asendab oma sõna esimese\n"
     "tõlke, mille ta leiab: kui sõnal on neid mitu, loetletakse puutumata tõlked,\n"
     "mille uuendus üle kirjutaks, koos ridadega, mis need üle kirjutavad.\n"
     "  -o UPDATE      kirjuta uuendus faili UPDATE (vaikimisi standardväljundisse)\n"
     "  --append-only  jäta uuendusest välja iga rida sõnalt, mille puutumata\n"
     "                 tõlke see üle kirjutaks, ja loetle need, nii et uuenduse\n"
     "                 liitmine ei asenda midagi, mida NEW alles hoidis\n"
     "Lõpetamise olek: 0 tehtud, 1 faili ei saanud lugeda ega kirjutada, 2 vale\n"
     "kasutus, 3 uuendus kirjutati, aga see ei kanna edasi kõiki NEW-i kirjeid\n"
     "(ka: ridu jäeti välja)."},
    {"vadrel-tool next-update BASE UPDATE_DIR\n"
     "Prints the name of the next update file to publish in the folder\n"
     "UPDATE_DIR of published updates BASE.1, BASE.2, ... (e.g. en_et.8).\n"
     "Programs fetch updates in turn and stop at the first missing number, so\n"
     "this is the first free number; files numbered after a gap are reported\n"
     "on standard error.\n"
     "Exit status: 0 done, 1 the folder could not be read, 2 bad usage,\n"
     "3 the folder has a gap (the name is printed all the same).",
     "vadrel-tool next-update BASE UPDATE_DIR\n"
     "Trükib järgmise avaldatava uuendusfaili nime kaustas UPDATE_DIR, kus on\n"
     "avaldatud uuendused BASE.1, BASE.2, ... (nt en_et.8). Programmid toovad\n"
     "uuendusi järjest ja peatuvad esimese puuduva numbri juures, seega on see\n"
     "esimene vaba number; tühimikust tagapool nummerdatud failidest teatatakse\n"
     "standardveaväljundis.\n"
     "Lõpetamise olek: 0 tehtud, 1 kausta ei saanud lugeda, 2 vale kasutus,\n"
     "3 kaustas on tühimik (nimi trükitakse ikkagi)."},
    {"left out of the update, its line %1: %2\n", "uuendusest välja jäetud, selle rida %1: %2\n"},
    {"deleted in NEW, stays after the update: %1\n", "NEW-s kustutatud, jääb pärast uuendust alles: %1\n"},
    {"not carried by the update as it is: %1\n", "uuendus ei kanna seda edasi muutmata kujul: %1\n"},
    {"overwritten by the update, though NEW keeps it: %1 (by %2)\n",
     "uuendus kirjutab selle üle, kuigi NEW hoiab seda alles: %1 (üle kirjutab %2)\n"},
    {"left out of the update, it would overwrite another translation: %1\n",
     "uuendusest välja jäetud, see kirjutaks üle teise tõlke: %1\n"},
    {"%1 update lines, %2 entries deleted in NEW, %3 not carried",
     "uuenduse ridu %1, NEW-s kustutatud kirjeid %2, edasi kandmata %3"},
    {", %1 left out\n", ", välja jäetud %1\n"},
    {", %1 untouched overwritten\n", ", puutumata kirjeid üle kirjutatud %1\n"},
    {"BASE must be a file name without a folder, such as en_et",
     "BASE peab olema failinimi ilma kaustata, näiteks en_et"},
    {"vadrel-tool next-update: %1.%2 lies after the gap at %1.%3\n",
     "vadrel-tool next-update: %1.%2 on pärast tühimikku kohal %1.%3\n"},
    {"vadrel-tool export-stardict DICT OUT_DIR --name NAME [--description TEXT]\n"
     "Writes the dictionary DICT (.wb or .wbt) as the StarDict dictionary\n"
     "OUT_DIR/NAME.ifo, NAME.idx and NAME.dict (UTF-8, plain text), which\n"
     "StarDict readers such as sdcv open. The translations of one source word\n"
     "make one article, a line each, which import-stardict splits again into\n"
     "the same entries; entries without a source or a translation are not\n"
     "written. NAME is also the dictionary's title. The .ifo carries the\n"
     "description, today's date and the word count.\n"
     "  --name NAME           the file name and title (no '/', no control characters)\n"
     "  --description TEXT    the description (UTF-8; default \"N entries\")\n"
     "Exit status: 0 done, 1 a file could not be read or written, 2 bad usage.",
     "vadrel-tool export-stardict DICT OUT_DIR --name NAME [--description TEXT]\n"
     "Kirjutab sõnastiku DICT (.wb või .wbt) StarDicti sõnastikuks\n"
     "OUT_DIR/NAME.ifo, NAME.idx ja NAME.dict (UTF-8, lihttekst), mida avavad\n"
     "StarDicti lugejad, näiteks sdcv. Ühe lähtesõna tõlked moodustavad ühe\n"
     "artikli, igaüks oma real, ja import-stardict jagab selle jälle samadeks\n"
     "kirjeteks; lähteteksti või tõlketa kirjeid ei kirjutata. NAME on ka\n"
     "sõnastiku pealkiri. .ifo-failis on kirjeldus, tänane kuupäev ja sõnade arv.\n"
     "  --name NAME           failinimi ja pealkiri (ilma '/' ja juhtmärkideta)\n"
     "  --description TEXT    kirjeldus (UTF-8; vaikimisi \"N entries\")\n"
     "Lõpetamise olek: 0 tehtud, 1 faili ei saanud lugeda ega kirjutada, 2 vale\n"
     "kasutus."},
    {"--name NAME is required", "--name NAME on kohustuslik"},
    {"NAME must be a plain file name: '%1'", "NAME peab olema lihtne failinimi: '%1'"},
    {"NAME must not hold control characters", "NAME ei tohi sisaldada juhtmärke"},
    {"words: %1\n"
     "entries: %2\n"
     "not written (no source or no translation): %3\n",
     "sõnu: %1\n"
     "kirjeid: %2\n"
     "kirjutamata (lähteteksti või tõlketa): %3\n"},
    {"Text there is UTF-8; it is converted to Windows-1252. Nothing is cut or left\n"
     "out without being counted, per reason:\n"
     "  not in the code page  a character Windows-1252 cannot hold: left out whole\n"
     "  source cut            a head word longer than OUT holds (31 characters in a\n"
     "                        .wb, 32 in a .wbt): cut, and added\n"
     "  translation cut       a translation longer than OUT holds (53 or 52): cut\n"
     "  duplicate             the same entry again: left out\n"
     "  malformed line        a damaged record or one without a head word: left out\n"
     "  -o OUT          the dictionary to write (.wb or .wbt); replaced atomically\n"
     "  --verbose       list each entry cut or left out on standard error, with the\n"
     "                  reason (the offending character, the length kept)\n"
     "  --rejects FILE  write them to FILE, UTF-8, one line each:\n"
     "                  reason TAB head word TAB translation TAB detail\n"
     "Prints the records of the input, how many entries were read and added, and\n"
     "the count of each reason.\n"
     "Exit status: 0 done, 1 a file could not be read or written, 2 bad usage,\n"
     "3 the dictionary was written but entries were cut or left out, or an input\n"
     "holds (or inflates to) more than 1 GiB: nothing is written.",
     "Tekst on seal UTF-8-s; see teisendatakse Windows-1252-ks. Midagi ei\n"
     "lühendata ega jäeta välja loendamata; põhjused (sulgudes nende nimi\n"
     "--rejects-failis):\n"
     "  pole koodilehel (not in the code page)  märk, mida Windows-1252 ei hoia:\n"
     "                        kirje jäetakse tervenisti välja\n"
     "  lähtetekst lühendatud (source cut)  märksõna on pikem, kui OUT hoiab (.wb-s\n"
     "                        31 märki, .wbt-s 32): lühendatakse ja lisatakse\n"
     "  tõlge lühendatud (translation cut)  tõlge on pikem, kui OUT hoiab (53 või\n"
     "                        52): lühendatakse\n"
     "  kordus (duplicate)    sama kirje uuesti: jäetakse välja\n"
     "  vigane rida (malformed line)  vigane kirje või märksõnata kirje: jäetakse\n"
     "                        välja\n"
     "  -o OUT          kirjutatav sõnastik (.wb või .wbt); asendatakse aatomiliselt\n"
     "  --verbose       loetle iga lühendatud või välja jäetud kirje\n"
     "                  standardveaväljundis koos põhjusega (sobimatu märk,\n"
     "                  allesjäetud pikkus)\n"
     "  --rejects FILE  kirjuta need faili FILE, UTF-8, igaüks oma reale:\n"
     "                  põhjus TAB märksõna TAB tõlge TAB üksikasi\n"
     "Trükib sisendi kirjete arvu, loetud ja lisatud kirjete arvu ning iga põhjuse\n"
     "arvu.\n"
     "Lõpetamise olek: 0 tehtud, 1 faili ei saanud lugeda ega kirjutada, 2 vale\n"
     "kasutus, 3 sõnastik kirjutati, aga kirjeid lühendati või jäeti välja, või\n"
     "on sisend (või lahtipakituna) suurem kui 1 GiB: midagi ei kirjutata."},
    {"vadrel-tool import-tsv TSV -o OUT [--verbose] [--rejects FILE]\n"
     "Makes a dictionary of the lines \"word TAB translation\" of the file TSV\n"
     "(LF or CR LF line ends; a line without a TAB is a word without a\n"
     "translation; empty lines are passed over).\n",
     "vadrel-tool import-tsv TSV -o OUT [--verbose] [--rejects FILE]\n"
     "Teeb sõnastiku faili TSV ridadest \"sõna TAB tõlge\" (reavahetus LF või\n"
     "CR LF; TABita rida on tõlketa sõna; tühjad read jäetakse vahele).\n"},
    {"vadrel-tool import-dictd INDEX DICT -o OUT [--verbose] [--rejects FILE]\n"
     "Makes a dictionary of a DICT server dictionary: INDEX is its .index file,\n"
     "DICT its .dict or dictzip .dict.dz file. Each index line gives an entry\n"
     "per sense: the head word (its pronunciation and part of speech taken out)\n"
     "and the first line after the head line, or each line numbered \"1.\",\n"
     "\"2.\", ...; pronunciations (/.../) are taken out of translations, and the\n"
     "head line's part of speech (<adj>) is added where it fits.\n",
     "vadrel-tool import-dictd INDEX DICT -o OUT [--verbose] [--rejects FILE]\n"
     "Teeb sõnastiku DICT-serveri sõnastikust: INDEX on selle .index-fail, DICT\n"
     "selle .dict- või dictzip-vormingus .dict.dz-fail. Iga indeksirida annab\n"
     "kirje iga tähenduse kohta: märksõna (hääldus ja sõnaliik eemaldatud) ning\n"
     "märksõnarea järel esimene rida või iga rida numbriga \"1.\", \"2.\", ...;\n"
     "hääldused (/.../) eemaldatakse tõlgetest ja märksõnarea sõnaliik (<adj>)\n"
     "lisatakse, kui see mahub.\n"},
    {"vadrel-tool import-stardict IFO -o OUT [--verbose] [--rejects FILE]\n"
     "Makes a dictionary of a StarDict dictionary given by its .ifo file (the\n"
     ".idx and the .dict or .dict.dz lie beside it). Each line of a word's\n"
     "article (markup taken out) gives an entry, so that export-stardict's\n"
     "articles come back as the entries they were made of; sense numbers\n"
     "(\"1. \") and lines that are only a pronunciation (\"[ak]\") are taken out.\n",
     "vadrel-tool import-stardict IFO -o OUT [--verbose] [--rejects FILE]\n"
     "Teeb sõnastiku StarDicti sõnastikust, mis on antud selle .ifo-failiga (.idx\n"
     "ja .dict või .dict.dz on selle kõrval). Sõna artikli iga rida (märgendus\n"
     "eemaldatud) annab kirje, nii et export-stardicti artiklid tulevad tagasi\n"
     "nende kirjetena, millest need tehti; tähenduste numbrid (\"1. \") ja read,\n"
     "milles on ainult hääldus (\"[ak]\"), eemaldatakse.\n"},
    {"-o OUT is required", "-o OUT on kohustuslik"},
    {"vadrel-tool %1: %2\n", "vadrel-tool %1: %2\n"},
    {"records: %1\n"
     "not words (about the database): %2\n"
     "read: %3\n"
     "added: %4\n",
     "kirjeid sisendis: %1\n"
     "mitte sõnu (andmebaasi kohta): %2\n"
     "loetud: %3\n"
     "lisatud: %4\n"},
    {"vadrel-tool journal show JOURNAL...\n"
     "Prints the changes of users' journal files (.usr), one a line:\n"
     "  FILE:LINE: batch B, row I: change \"SOURCE\" = \"DEST\" -> \"SOURCE\" = \"DEST\"\n"
     "  FILE:LINE: batch B, row I: delete \"SOURCE\" = \"DEST\"\n"
     "  FILE:LINE: batch B, row I: insert \"SOURCE\" = \"DEST\"\n"
     "ROW is the index in the user's own dictionary. Malformed lines are\n"
     "reported on standard error with their file and line and skipped.\n"
     "Exit status: 0 done, 1 a file could not be read, 2 bad usage,\n"
     "3 malformed lines were skipped.",
     "vadrel-tool journal show JOURNAL...\n"
     "Trükib kasutajate päevikufailide (.usr) muudatused, üks reas:\n"
     "  FILE:LINE: batch B, row I: change \"SOURCE\" = \"DEST\" -> \"SOURCE\" = \"DEST\"\n"
     "  FILE:LINE: batch B, row I: delete \"SOURCE\" = \"DEST\"\n"
     "  FILE:LINE: batch B, row I: insert \"SOURCE\" = \"DEST\"\n"
     "ROW on indeks kasutaja enda sõnastikus. Vigastest ridadest teatatakse\n"
     "standardveaväljundis koos faili ja reaga ning need jäetakse vahele.\n"
     "Lõpetamise olek: 0 tehtud, 1 faili ei saanud lugeda, 2 vale kasutus,\n"
     "3 vigaseid ridu jäeti vahele."},
    {"vadrel-tool journal apply MASTER JOURNAL... [-o OUT] [--report FILE]\n"
     "Replays users' journals into the master dictionary MASTER (.wb or .wbt)\n"
     "and writes the result to OUT (default MASTER; atomically). Changes are\n"
     "applied by the entries' texts, not by the journal's row indices: an edit\n"
     "looks up its old entry, a deletion the entry it deleted. A change whose\n"
     "old entry is not in the master, or whose new source is held by another\n"
     "master entry with a different translation, is not applied and is listed\n"
     "in the report. A change whose outcome the master already holds is left\n"
     "alone, so applying the same journal twice changes nothing the second time.\n"
     "  -o OUT         the dictionary to write; its extension chooses the format\n"
     "  --report FILE  write the list of changes not applied and of malformed\n"
     "                 lines to FILE (default: standard error)\n"
     "Exit status: 0 every change applied or already there, 1 a file could not\n"
     "be read or written, 2 bad usage, 3 some changes were not applied or some\n"
     "lines were malformed (the rest is applied and written).",
     "vadrel-tool journal apply MASTER JOURNAL... [-o OUT] [--report FILE]\n"
     "Rakendab kasutajate päevikud uuesti põhisõnastikule MASTER (.wb või .wbt)\n"
     "ja kirjutab tulemuse faili OUT (vaikimisi MASTER; aatomiliselt). Muudatused\n"
     "rakendatakse kirjete tekstide, mitte päeviku reaindeksite järgi: muudatus\n"
     "otsib üles oma vana kirje, kustutamine kirje, mille see kustutas. Muudatust,\n"
     "mille vana kirjet põhisõnastikus pole või mille uus lähtetekst on teisel\n"
     "teise tõlkega põhikirjel, ei rakendata ja see loetletakse aruandes.\n"
     "Muudatus, mille tulemus on põhisõnastikus juba olemas, jäetakse kõrvale,\n"
     "nii et sama päeviku teistkordne rakendamine ei muuda midagi.\n"
     "  -o OUT         kirjutatav sõnastik; selle laiend valib vormingu\n"
     "  --report FILE  kirjuta rakendamata muudatuste ja vigaste ridade loetelu\n"
     "                 faili FILE (vaikimisi standardveaväljundisse)\n"
     "Lõpetamise olek: 0 kõik muudatused rakendatud või juba olemas, 1 faili ei\n"
     "saanud lugeda ega kirjutada, 2 vale kasutus, 3 mõni muudatus jäi\n"
     "rakendamata või mõni rida oli vigane (ülejäänu rakendati ja kirjutati)."},
    {"%1: skipped: %2\n", "%1: vahele jäetud: %2\n"},
    {"%1: not applied: %2: the master has no entry %3\n", "%1: rakendamata: %2: põhisõnastikus pole kirjet %3\n"},
    {"%1: not applied: %2: the master has %3\n", "%1: rakendamata: %2: põhisõnastikus on %3\n"},
    {"applied: %1\n"
     "already in the master: %2\n"
     "not applied: %3\n"
     "malformed lines: %4\n",
     "rakendatud: %1\n"
     "põhisõnastikus juba olemas: %2\n"
     "rakendamata: %3\n"
     "vigaseid ridu: %4\n"},
    {"vadrel-tool journal: %1\n", "vadrel-tool journal: %1\n"},
    {"missing subcommand", "alamkäsk puudub"},
    {"unknown subcommand '%1'", "tundmatu alamkäsk '%1'"},
    {"usage: vadrel-tool journal (show|apply) ...\n", "kasutus: vadrel-tool journal (show|apply) ...\n"},
    {"vadrel-tool lookup DICT KEY\n"
     "Opens the dictionary DICT (.wb or .wbt), moves the view to KEY as the\n"
     "search box does and prints the key's position, the first row's index,\n"
     "the index of the entry the window marks (the first that sorts at or after\n"
     "KEY; followed by \"(no entry for KEY)\" when it does not begin with KEY)\n"
     "and the ten rows (row TAB source TAB destination; the marked row's\n"
     "number followed by \"*\").",
     "vadrel-tool lookup DICT KEY\n"
     "Avab sõnastiku DICT (.wb või .wbt), viib vaate võtmele KEY nagu otsingukast\n"
     "ja trükib võtme asukoha, esimese rea indeksi, akna märgitud kirje indeksi\n"
     "(esimene, mis järjestub KEY kohale või sellest tahapoole; sellele järgneb\n"
     "\"(no entry for KEY)\", kui see ei alga KEY-ga) ja kümme rida (rida TAB\n"
     "lähtetekst TAB tõlge; märgitud rea numbrile järgneb \"*\")."},
    {"vadrel-tool merge DICT FILE... [--policy N] [--definitions-only] [-o OUT]\n"
     "Merges each text FILE in turn into the dictionary DICT (.wb or .wbt),\n"
     "printing the statistics of each, and writes the result to OUT.\n"
     "  --policy N          conflict policy: 0 keep, 1 replace, 2 add a \"!!!\"\n"
     "                      variant (default: \"Updatepolicy\" of DICT's .ini\n"
     "                      file when it exists, else 1)\n"
     "  --definitions-only  never add words that DICT lacks\n"
     "  -o OUT              the file to write (default DICT); its extension\n"
     "                      chooses the format\n"
     "Lines holding a control byte inside a field (NUL, byte 26, ...) are not\n"
     "merged but listed on standard error with their file and line, and so is a\n"
     "byte 26 that ends a FILE before its end; the exit status is then 3.",
     "vadrel-tool merge DICT FILE... [--policy N] [--definitions-only] [-o OUT]\n"
     "Liidab iga tekstifaili FILE järjest sõnastikku DICT (.wb või .wbt),\n"
     "trükkides igaühe statistika, ja kirjutab tulemuse faili OUT.\n"
     "  --policy N          vastuolude reegel: 0 jäta alles, 1 asenda, 2 lisa\n"
     "                      \"!!!\"-variant (vaikimisi DICT-i .ini-faili\n"
     "                      \"Updatepolicy\", kui fail on olemas, muidu 1)\n"
     "  --definitions-only  ära lisa kunagi sõnu, mida DICT-is pole\n"
     "  -o OUT              kirjutatav fail (vaikimisi DICT); selle laiend valib\n"
     "                      vormingu\n"
     "Ridu, mille väljas on juhtbait (NUL, bait 26, ...), ei liideta, vaid need\n"
     "loetletakse standardveaväljundis koos faili ja reaga, samuti bait 26, mis\n"
     "lõpetab faili FILE enne selle lõppu; lõpetamise olek on siis 3."},
    {"vadrel-tool search DICT PATTERN (--source|--target) [--exact] [--from N]\n"
     "Presses a search button again and again, as the window does, and prints\n"
     "the index of every entry it stops on, once each, in the order found;\n"
     "prints 'none' when the first search finds nothing.\n"
     "  --source    the source-language button (needs \"*\" or \"_\" in PATTERN)\n"
     "  --target    the target-language button\n"
     "  --exact     \"Exact words\" ticked: whole-word search\n"
     "  --from N    index of the entry in row 1 before the first search (0)\n"
     "A PATTERN that begins with \"-\" goes after \"--\".",
     "vadrel-tool search DICT PATTERN (--source|--target) [--exact] [--from N]\n"
     "Vajutab otsinguklahvi ikka ja jälle, nagu aken seda teeb, ja trükib iga\n"
     "kirje indeksi, mille juures see peatub, igaühe üks kord, leidmise\n"
     "järjekorras; trükib 'none', kui esimene otsing midagi ei leia.\n"
     "  --source    lähtekeele nupp (PATTERN vajab märki \"*\" või \"_\")\n"
     "  --target    sihtkeele nupp\n"
     "  --exact     \"Täpsed sõnad\" märgitud: tervete sõnade otsing\n"
     "  --from N    enne esimest otsingut 1. real oleva kirje indeks (0)\n"
     "PATTERN, mis algab märgiga \"-\", tuleb panna \"--\" järele."},
    {"give exactly one of --source and --target", "anna täpselt üks võtmetest --source ja --target"},
    {"--from must not be negative", "--from ei tohi olla negatiivne"},
    {"vadrel-tool sort [--profile N]\n"
     "Reads lines from standard input, adds them one by one to a sorted list\n"
     "and prints the list. Bytes are kept as they are; only the line ends\n"
     "(LF, or CR LF) are removed.\n"
     "  --profile N  collation profile 1 (default) or 2",
     "vadrel-tool sort [--profile N]\n"
     "Loeb standardsisendist ridu, lisab need ükshaaval järjestatud loendisse\n"
     "ja trükib loendi. Baidid jäävad nii, nagu need on; eemaldatakse ainult\n"
     "reavahetused (LF või CR LF).\n"
     "  --profile N  järjestusprofiil 1 (vaikimisi) või 2"},
    {"standard input", "standardsisend"},
    {"read error", "lugemisviga"},
    {"vadrel-tool suggest DICT WORD [--language NAME]\n"
     "Prints the entries the window suggests for WORD, best first, one a line\n"
     "(source TAB translation, in the terminal's encoding): the base forms of\n"
     "an inflected word that the dictionary has, then near spellings (one or two\n"
     "letters added, dropped, changed or swapped). English inflections apply\n"
     "when the source language is English: the settings file beside DICT names\n"
     "it (LangName of [Source]; English when there is no settings file), or\n"
     "--language NAME. WORD is taken in the terminal's encoding.\n"
     "Exit status 0 when there are suggestions, 1 when there are none (or the\n"
     "dictionary could not be read), 2 bad usage.",
     "vadrel-tool suggest DICT WORD [--language NAME]\n"
     "Trükib kirjed, mida aken sõnale WORD pakub, parimad eespool, üks reas\n"
     "(lähtetekst TAB tõlge, terminali kodeeringus): sõnastikus olevad\n"
     "käändelise sõna algvormid, siis lähedased kirjapildid (üks või kaks tähte\n"
     "lisatud, ära jäetud, muudetud või vahetatud). Inglise keele vormid\n"
     "kehtivad, kui lähtekeel on inglise keel: selle nimetab DICT-i kõrval olev\n"
     "seadete fail ([Source] LangName; English, kui seadete faili pole) või\n"
     "--language NAME. WORD võetakse terminali kodeeringus.\n"
     "Lõpetamise olek 0, kui soovitusi on, 1, kui neid pole (või sõnastikku ei\n"
     "saanud lugeda), 2 vale kasutus."},
    {"'%1' holds a character that is not in the dictionary's character set",
     "'%1' sisaldab märki, mida sõnastiku märgistikus pole"},
    {"vadrel-tool sync DICT --email ADDRESS [--server HOST[:PORT]] [--dir DIR] [--base NAME]\n"
     "Runs the update exchange without a window, for scheduled use. The journal\n"
     "NAME.usr in DICT's folder is sent to /incoming on the server and deleted;\n"
     "the numbered update files NAME.N that follow DICT's Dicver are fetched into\n"
     "DICT's folder and merged into DICT in order. Only once DICT has been saved\n"
     "does Dicver rise in the settings file (DICT with .ini) and are the merged\n"
     "files deleted; an update file already in the folder counts as fetched, so a\n"
     "run that was stopped or failed to save is taken up by the next one. DICT\n"
     "must be NAME.wb or NAME.wbt. An update file that holds a NUL or another\n"
     "control byte (TAB, CR, LF and byte 26 aside), or no line with a word, a TAB\n"
     "and a translation, is refused before anything of it is merged: the updates\n"
     "before it are merged, it stays in the folder, and the run exits with 1.\n"
     "  --email ADDRESS       your e-mail address: the anonymous login's password\n"
     "  --server HOST[:PORT]  the FTP server (port 21 when none is given)\n"
     "  --dir DIR             the server's update directory (a relative one starts\n"
     "                        at the directory the login puts you in)\n"
     "  --base NAME           base name of the exchanged files (letters, digits,\n"
     "                        _ - and ., not starting with .)\n"
     "Without --server, --dir or --base the keys Server, Directory and BaseName\n"
     "of the section [Update] of the settings file are used, else the program's\n"
     "defaults (BaseName en_et);\n"
     "MaxUpdateSize there caps the size of one update file (bytes, default 256 MB).\n"
     "A transfer slower than 100 bytes a second for 60 seconds is given up.\n"
     "Each message of the exchange is printed on standard output, followed for a\n"
     "failure by a line with the reason (the server's reply or the system's), then\n"
     "a summary. When standard error is a terminal, what the exchange is doing\n"
     "(connecting, sending the journal, fetching NAME.N with the bytes so far) is\n"
     "shown there on one changing line. Ctrl+C or SIGTERM stops the exchange at\n"
     "once: nothing partial is left, nothing is merged, and the next run goes on.\n"
     "Exit status: 0 every step done; 3 the exchange ran but a step failed (the\n"
     "journal not sent, no listing, a download broken) or it was stopped; 1 no\n"
     "connection, or a file could not be read or saved; 2 bad usage.",
     "vadrel-tool sync DICT --email ADDRESS [--server HOST[:PORT]] [--dir DIR] [--base NAME]\n"
     "Teeb uuenduste vahetuse ilma aknata, ajastatud kasutuseks. DICT-i kaustas\n"
     "olev päevik NAME.usr saadetakse serveri kausta /incoming ja kustutatakse;\n"
     "DICT-i Dicverile järgnevad nummerdatud uuendusfailid NAME.N tuuakse DICT-i\n"
     "kausta ja liidetakse järjest DICT-i. Alles siis, kui DICT on salvestatud,\n"
     "tõuseb Dicver seadete failis (DICT laiendiga .ini) ja liidetud failid\n"
     "kustutatakse; kaustas juba olev uuendusfail loetakse toodud failiks, nii et\n"
     "peatatud või salvestamisel ebaõnnestunud käivituse jätkab järgmine. DICT\n"
     "peab olema NAME.wb või NAME.wbt. Uuendusfail, milles on NUL või muu juhtbait\n"
     "(peale TABi, CR-i, LF-i ja baidi 26) või mitte ühtki rida sõna, TABi ja\n"
     "tõlkega, lükatakse tagasi enne, kui sellest midagi liidetakse: sellele\n"
     "eelnevad uuendused liidetakse, see jääb kausta ja käivitus lõpeb olekuga 1.\n"
     "  --email ADDRESS       sinu e-posti aadress: anonüümse sisselogimise parool\n"
     "  --server HOST[:PORT]  FTP-server (port 21, kui seda pole antud)\n"
     "  --dir DIR             serveri uuenduste kataloog (suhteline algab\n"
     "                        kataloogist, kuhu sisselogimine sind viib)\n"
     "  --base NAME           vahetatavate failide baasnimi (tähed, numbrid,\n"
     "                        _ - ja ., ei alga punktiga)\n"
     "Kui --server, --dir või --base puudub, kasutatakse seadete faili jaotise\n"
     "[Update] võtmeid Server, Directory ja BaseName, muidu programmi vaikimisi\n"
     "väärtusi (BaseName en_et);\n"
     "sealne MaxUpdateSize piirab ühe uuendusfaili suurust (baitides, vaikimisi\n"
     "256 MB). Edastusest, mis on 60 sekundit aeglasem kui 100 baiti sekundis,\n"
     "loobutakse.\n"
     "Vahetuse iga teade trükitakse standardväljundisse, tõrke korral järgneb\n"
     "sellele rida põhjusega (serveri või süsteemi vastus), siis kokkuvõte. Kui\n"
     "standardveaväljund on terminal, näidatakse seal ühel muutuval real, mida\n"
     "vahetus parajasti teeb (ühendumine, päeviku saatmine, faili NAME.N toomine\n"
     "seni saadud baitidega). Ctrl+C või SIGTERM peatab vahetuse kohe: midagi\n"
     "poolikut ei jää, midagi ei liideta ja järgmine käivitus jätkab.\n"
     "Lõpetamise olek: 0 kõik sammud tehtud; 3 vahetus toimus, aga mõni samm\n"
     "ebaõnnestus (päevik saatmata, loetelu puudub, allalaadimine katkes) või see\n"
     "peatati; 1 ühendust pole või faili ei saanud lugeda ega salvestada; 2 vale\n"
     "kasutus."},
    {"%1: %2 of %3 bytes", "%1: %2 / %3 baiti"},
    {"%1: %2 bytes", "%1: %2 baiti"},
    {"--email ADDRESS is required", "--email ADDRESS on kohustuslik"},
    {"sync: %1: [Update] BaseName: %2; nothing exchanged", "sync: %1: [Update] BaseName: %2; midagi ei vahetatud"},
    {"%1; nothing was exchanged", "%1; midagi ei vahetatud"},
    {"sync: %1; nothing exchanged", "sync: %1; midagi ei vahetatud"},
    {"sync: stopped while connecting; nothing exchanged", "sync: peatatud ühendumise ajal; midagi ei vahetatud"},
    {"sync: no connection to %1; nothing exchanged", "sync: ühendust serveriga %1 pole; midagi ei vahetatud"},
    {"journal sent", "päevik saadetud"},
    {"journal not sent", "päevik saatmata"},
    {"no journal to send", "saadetavat päevikut pole"},
    {"%1 update file(s) held", "uuendusfaile käes: %1"},
    {"sync: stopped; %1; %2, merged by the next run", "sync: peatatud; %1; %2, need liidab järgmine käivitus"},
    {"sync: %1; %2, %3 merged; Dicver %4 -> %5; %6", "sync: %1; %2, liidetud %3; Dicver %4 -> %5; %6"},
    {"%1 saved", "%1 salvestatud"},
    {"dictionary unchanged", "sõnastik muutmata"},
    {"option %1 needs a value", "võti %1 vajab väärtust"},
    {"unknown option %1", "tundmatu võti %1"},
    {"missing arguments", "argumente on liiga vähe"},
    {"too many arguments", "argumente on liiga palju"},
    {"bad number for %1: '%2'", "vigane arv võtmele %1: '%2'"},
    {"profile must be 1 or 2, not %1", "profiil peab olema 1 või 2, mitte %1"},
    {"vadrel-tool: %1 ends with %2 bytes that make no whole entry (a .wb entry is %3 bytes); they are not read, and a "
     "dictionary saved from it lacks them\n",
     "vadrel-tool: %1 lõpeb %2 baidiga, mis ei moodusta tervet kirjet (.wb kirje on %3 baiti); neid ei loeta ja "
     "sellest salvestatud sõnastikus neid pole\n"},
    {"%1: %2 entry of %3 will not read back the same:\n",
     "%1: failis %3 on %2 kirje, mida ei saa samal kujul tagasi lugeda:\n"},
    {"%1: %2 entries of %3 will not read back the same:\n",
     "%1: failis %3 on %2 kirjet, mida ei saa samal kujul tagasi lugeda:\n"},
    {"  entry %1: %2: %3\n", "  kirje %1: %2: %3\n"},
    {"'%1' is not a dictionary file (extension .wb or .wbt)", "'%1' pole sõnastikufail (laiend .wb või .wbt)"},
    {"usage: %1\n", "kasutus: %1\n"},
    {"vadrel-tool %1: %2 is being changed by %3; waiting up to %4 s\n",
     "vadrel-tool %1: faili %2 muudab %3; ootan kuni %4 s\n"},
    {"vadrel-tool %1: not merged: %2\n", "vadrel-tool %1: liitmata: %2\n"},
    {"vadrel-tool %1: cannot write the output\n", "vadrel-tool %1: väljundit ei saa kirjutada\n"},
    {"usage: %1\n"
     "(see vadrel-tool %2 --help)\n",
     "kasutus: %1\n"
     "(vaata vadrel-tool %2 --help)\n"},
    {"vadrel-tool %1: out of memory; nothing was written\n", "vadrel-tool %1: mälu sai otsa; midagi ei kirjutatud\n"},
    {"usage: vadrel-tool COMMAND [ARGS...]\n"
     "\n"
     "Commands:\n"
     "  compare [--profile N] [--level L] A B   compare two texts by the collation\n"
     "  sort [--profile N]                      sort the lines of standard input\n"
     "  convert IN OUT [--no-empty]             convert between .wb and .wbt\n"
     "  lookup DICT KEY                         show the ten rows at KEY\n"
     "  search DICT PATTERN (--source|--target) [--exact] [--from N]\n"
     "                                          step through the hits of a search\n"
     "  suggest DICT WORD [--language NAME]     the entries suggested for WORD\n"
     "  merge DICT FILE... [--policy N] [--definitions-only] [-o OUT]\n"
     "                                          merge text entries into a dictionary\n"
     "  sync DICT --email ADDRESS [--server HOST[:PORT]] [--dir DIR] [--base NAME]\n"
     "                                          run the update exchange (exit 3: a\n"
     "                                          step of it failed or was stopped)\n"
     "  journal show JOURNAL...                 print the changes of users' journals\n"
     "  journal apply MASTER JOURNAL... [-o OUT] [--report FILE]\n"
     "                                          replay journals into the master\n"
     "  diff OLD NEW [-o UPDATE]                write the update that takes OLD to NEW\n"
     "  next-update BASE UPDATE_DIR             print the next free update name\n"
     "  import-tsv TSV -o OUT                   read UTF-8 word TAB translation lines\n"
     "  import-dictd INDEX DICT[.dz] -o OUT     read a DICT server dictionary\n"
     "  import-stardict IFO -o OUT              read a StarDict dictionary\n"
     "  export-stardict DICT OUT_DIR --name NAME\n"
     "                                          write a StarDict dictionary\n"
     "\n"
     "Texts are read and printed byte for byte in the dictionary's own code page.\n"
     "Run 'vadrel-tool COMMAND --help' for the options of one command.\n"
     "Exit status: 0 done, 1 a file could not be read or written, 2 bad usage,\n"
     "3 some steps failed and others were done (see the command's help).\n",
     "kasutus: vadrel-tool KÄSK [ARGUMENDID...]\n"
     "\n"
     "Käsud:\n"
     "  compare [--profile N] [--level L] A B   võrdle kaht teksti järjestuse järgi\n"
     "  sort [--profile N]                      järjesta standardsisendi read\n"
     "  convert IN OUT [--no-empty]             teisenda .wb ja .wbt vahel\n"
     "  lookup DICT KEY                         näita kümmet rida võtme KEY kohal\n"
     "  search DICT PATTERN (--source|--target) [--exact] [--from N]\n"
     "                                          käi läbi otsingu leiud\n"
     "  suggest DICT WORD [--language NAME]     sõnale WORD pakutavad kirjed\n"
     "  merge DICT FILE... [--policy N] [--definitions-only] [-o OUT]\n"
     "                                          liida tekstikirjed sõnastikku\n"
     "  sync DICT --email ADDRESS [--server HOST[:PORT]] [--dir DIR] [--base NAME]\n"
     "                                          tee uuenduste vahetus (olek 3: mõni\n"
     "                                          samm ebaõnnestus või peatati)\n"
     "  journal show JOURNAL...                 trüki kasutajate päevikute muudatused\n"
     "  journal apply MASTER JOURNAL... [-o OUT] [--report FILE]\n"
     "                                          rakenda päevikud põhisõnastikule\n"
     "  diff OLD NEW [-o UPDATE]                kirjuta uuendus, mis viib OLD-i NEW-ks\n"
     "  next-update BASE UPDATE_DIR             trüki järgmine vaba uuenduse nimi\n"
     "  import-tsv TSV -o OUT                   loe UTF-8 ridu sõna TAB tõlge\n"
     "  import-dictd INDEX DICT[.dz] -o OUT     loe DICT-serveri sõnastik\n"
     "  import-stardict IFO -o OUT              loe StarDicti sõnastik\n"
     "  export-stardict DICT OUT_DIR --name NAME\n"
     "                                          kirjuta StarDicti sõnastik\n"
     "\n"
     "Tekstid loetakse ja trükitakse bait baidi haaval sõnastiku enda koodilehel.\n"
     "Käsu võtmed näitab 'vadrel-tool KÄSK --help'.\n"
     "Lõpetamise olek: 0 tehtud, 1 faili ei saanud lugeda ega kirjutada, 2 vale\n"
     "kasutus, 3 mõni samm ebaõnnestus ja teised tehti (vaata käsu abiteksti).\n"},
    {"usage: vadrel-tool COMMAND [ARGS...]; see vadrel-tool --help\n",
     "kasutus: vadrel-tool KÄSK [ARGUMENDID...]; vaata vadrel-tool --help\n"},
    {"vadrel-tool: unknown command '%1'\n", "vadrel-tool: tundmatu käsk '%1'\n"},
    {"vadrel-tool: unexpected failure\n", "vadrel-tool: ootamatu tõrge\n"},
    // Entries that a text dictionary will not read back the same.
    {"%1 entry will not read back the same from the text file:",
     "%1 kirje ei ole tekstifailist tagasi lugedes sama:"},
    {"%1 entries will not read back the same from the text file:",
     "%1 kirjet ei ole tekstifailist tagasi lugedes samad:"},
    {"holds byte 26, which ends the file for its reader: it and every later entry are lost",
     "sisaldab baiti 26, mis lõpetab lugeja jaoks faili: see ja kõik järgmised kirjed lähevad kaotsi"},
    {"holds a CR, which splits it into two lines", "sisaldab CR-i, mis jagab selle kaheks reaks"},
    {"holds an LF, which splits it into two lines", "sisaldab LF-i, mis jagab selle kaheks reaks"},
    {"is blank, and a blank line is skipped", "on tühi, ja tühi rida jäetakse vahele"},
    {"begins with \"#\", which makes its line a comment", "algab märgiga \"#\", mis teeb selle reast kommentaari"},
    {"has blanks or control characters at an end, which are trimmed",
     "selle otsas on tühikuid või juhtmärke, mis eemaldatakse"},
    {"has a source longer than 32 characters, which is cut", "selle lähtetekst on pikem kui 32 märki ja lühendatakse"},
    {"is longer than 32 characters, which is cut", "on pikem kui 32 märki ja lühendatakse"},
    {"has a destination longer than 52 characters, which is cut", "selle tõlge on pikem kui 52 märki ja lühendatakse"},
    // The window program's own command line.
    {"unknown option '%1'", "tundmatu võti '%1'"},
    {"empty FILE name", "tühi FAILI nimi"},
    {"more than one FILE given", "antud on rohkem kui üks FAIL"},
    {"usage: vadrel [FILE]; see vadrel --help", "kasutus: vadrel [FAIL]; vaata vadrel --help"},
    {"usage: vadrel [FILE]\n"
     "\n"
     "Shows a two-language dictionary in a window for looking up and editing.\n"
     "FILE is a binary (.wb) or text (.wbt) dictionary; its settings file\n"
     "(.ini) and journal (.usr) are the files of the same name beside it.\n"
     "Without FILE, vadrel opens the only .wb file of the current folder,\n"
     "else its only .wbt file, and otherwise offers to open one.\n"
     "\n"
     "Options:\n"
     "  -h, --help     show this help and exit\n"
     "  --version      show the version and exit\n"
     "  --             end of options: the next argument is FILE\n"
     "\n"
     "Qt's own options, such as -platform or -style, are accepted too.\n"
     "Exit status: 0 when the window was closed, 2 bad usage.\n",
     "kasutus: vadrel [FAIL]\n"
     "\n"
     "Näitab kakskeelset sõnastikku aknas, kus sõnu otsida ja muuta.\n"
     "FAIL on binaarne (.wb) või tekstiline (.wbt) sõnastik; selle seadete fail\n"
     "(.ini) ja muudatuste logi (.usr) on sama nimega failid selle kõrval.\n"
     "Ilma FAILita avab vadrel praeguse kausta ainsa .wb-faili, selle puudumisel\n"
     "ainsa .wbt-faili, ja muidu pakub ühe avada.\n"
     "\n"
     "Võtmed:\n"
     "  -h, --help     näita seda abiteksti ja lõpeta\n"
     "  --version      näita versiooni ja lõpeta\n"
     "  --             võtmete lõpp: järgmine argument on FAIL\n"
     "\n"
     "Ka Qt enda võtmed, näiteks -platform või -style, on lubatud.\n"
     "Lõpetamise olek: 0, kui aken suleti, 2 vale kasutus.\n"},
    {"%1: not applied: %2: the entry has no source word\n", "%1: rakendamata: %2: kirjel pole lähtesõna\n"},
    {"%1: %2 more, not listed\n", "%1: veel %2, loetlemata\n"},
    {"holds more than %1 bytes, more than any settings file needs; it is not read",
     "sisaldab rohkem kui %1 baiti, rohkem kui ükski seadete fail vajab; seda ei loeta"},
    {"vadrel-tool: not read: %1\n", "vadrel-tool: lugemata: %1\n"},
    {"was read only in part; writing over it would lose what was not read, so it is not written",
     "loeti ainult osaliselt; selle üle kirjutamine kaotaks lugemata osa, seega seda ei kirjutata"},
    {"%1: the update number \"Dicver=%2\" is not a whole number from 0 to 2147483647; put the number of the last "
     "merged update there",
     "%1: uuenduse number \"Dicver=%2\" pole täisarv vahemikus 0 kuni 2147483647; pane sinna viimati liidetud "
     "uuenduse number"},
    {"no data connection to %1 port %2: %3", "andmeühendust serveriga %1 pordil %2 pole: %3"},
    {"the server %1 closed the connection", "server %1 sulges ühenduse"},
};

}  // namespace

// Hands out a read-only view of the table without copying it. The array has static storage, so the
// span stays valid for the whole run, and its length comes from the array type, so an added entry
// is included without a count to update.
std::span<const CatalogueEntry> EstonianCatalogue() { return kCatalogue; }

}  // namespace vadrel
