/*
 * Holds the game's texts in four languages and finds them by key. The main table is split into
 * five parallel vectors, one of keys and one per language; LoadLanguage joins the keys with one of
 * them into a new dictionary and records the choice in the store. GetTranslate reads that
 * dictionary, loading the stored language on its first call, and turns to a second table for keys
 * the first does not answer. GetTranslateIn and GetToastText read the vectors directly and so
 * neither load a language nor write to the store. Both the store and the broadcaster may be
 * absent.
 */
#include "game/localisation/LanguageManager.h"

#include <array>
#include <string_view>

#include "game/localisation/TranslateManager.h"
#include "game/localisation/Word.h"
#include "game/persistence/Spp.h"

namespace Localisation {

namespace {

// One key with its text in each language. The fields are views of string literals, which live as
// long as the program, so the tables can be constant and own no memory. All five have the same
// type, so the compiler cannot notice two texts in the wrong order: the rows are written key,
// English, Arabic, French, Hindi. A row with fewer entries compiles too and leaves the last fields
// empty.
struct Row {
    // Keep keys unique across both tables. For a key given twice in the main table the dictionary
    // keeps the later text while GetTranslateIn returns the earlier one, so the two would
    // disagree. For a key in both tables the main one wins, unless its text is empty.
    std::string_view key;
    // In the second table this is also the text used when the language asked for matches none of
    // the four.
    std::string_view en;
    std::string_view ar;  // logical order, unshaped: the fixer shapes it at display time
    std::string_view fr;
    std::string_view hi;  // Unicode; converted for the legacy font at display time
};

// The order is the table's order; keys 4 and 34 share their English text but not their
// Arabic one. The game's name is "Quorvel" in every language. The Hindi texts avoid
// nukta letters the legacy font draws like their plain letter (ज़, ख़, फ़).
constexpr std::array<Row, LanguageManager::kKeyCount> kRows = {{
    {"lod", "Loading", "جارِ التحميل", "chargement", "लोडिंग"},
    {"solv", "solve puzzle with dices", "حل اللغز بالنرد", "résous le puzzle avec les dés", "पासों से पहेली हल करें"},
    {"prpo", "Privacy Policy", "سياسة الخصوصية", "Politique de confidentialité", "गोपनीयता नीति"},
    {"4x", "reward", "مكافأة", "récompense", "इनाम"},
    {"cl", "claim", "استلام", "récupérer", "प्राप्त करें"},
    {"adv", "adventure", "مغامرة", "aventure", "रोमांच"},
    {"enj", "Are you Enjoing Quorvel?", "هل تستمتع بلعبة Quorvel؟", "Vous aimez Quorvel ?",
     "क्या आपको Quorvel पसंद आ रहा है?"},
    {"eno", "you do not have enough coins to buy this item", "ليس لديك عملات كافية لشراء هذا العنصر",
     "vous n'avez pas assez de pièces pour acheter cet article", "इस आइटम को खरीदने के लिए आपके पास पर्याप्त सिक्के नहीं हैं"},
    {"exit", "are you sure you want to exit the Quorvel?", "هل أنت متأكد أنك تريد الخروج من Quorvel؟",
     "voulez-vous vraiment quitter Quorvel ?", "क्या आप वाकई Quorvel से बाहर निकलना चाहते हैं?"},
    {"yrrew", "your reward is :", "مكافأتك هي :", "votre récompense :", "आपका इनाम है :"},
    {"accpr", "Before Playing this game You need to accept our terms of service and read our privacy policy",
     "قبل أن تلعب هذه اللعبة، عليك قبول شروط الخدمة وقراءة سياسة الخصوصية",
     "Avant de jouer à ce jeu, vous devez accepter nos conditions d'utilisation et lire notre politique de "
     "confidentialité",
     "यह गेम खेलने से पहले आपको हमारी सेवा की शर्तें स्वीकार करनी होंगी और हमारी गोपनीयता नीति पढ़नी होगी"},
    {"cn", "coin", "عملة", "pièce", "सिक्का"},
    {"drew", "daily reward", "المكافأة اليومية", "récompense quotidienne", "दैनिक इनाम"},
    {"day", "day", "يوم", "jour", "दिन"},
    {"fcn", "free coin", "عملات مجانية", "pièces gratuites", "मुफ्त सिक्के"},
    {"wad", "Waiting For Ads . please wait", "في انتظار الإعلان. يرجى الانتظار",
     "En attente de la pub. Veuillez patienter", "विज्ञापन लोड हो रहा है, कृपया प्रतीक्षा करें"},
    {"gmu", "game music", "موسيقى اللعبة", "musique du jeu", "गेम संगीत"},
    {"chinu", "chinese numbers", "أرقام صينية", "chiffres chinois", "चीनी अंक"},
    {"cluc", "club cards", "أوراق السباتي", "cartes trèfle", "चिड़ी के पत्ते"},
    {"spdc", "Spades cards", "أوراق البستوني", "cartes pique", "हुकुम के पत्ते"},
    {"hinu", "hindi numbers", "أرقام هندية", "chiffres hindis", "हिंदी अंक"},
    {"ennu", "english numbers", "أرقام إنجليزية", "chiffres anglais", "अंग्रेजी अंक"},
    {"hec", "Heart cards", "أوراق الكوبة", "cartes cœur", "पान के पत्ते"},
    {"dic", "Diamond cards", "أوراق الديناري", "cartes carreau", "ईंट के पत्ते"},
    {"fannu", "fantasy numbers", "أرقام خيالية", "chiffres fantaisie", "काल्पनिक अंक"},
    {"fandi", "fantasy dices", "نرد خيالي", "dés fantaisie", "काल्पनिक पासे"},
    {"romnu", "roman numbers", "أرقام رومانية", "chiffres romains", "रोमन अंक"},
    {"ng", "new Game", "لعبة جديدة", "nouvelle partie", "नया गेम"},
    {"acc", "Accept", "قبول", "Accepter", "स्वीकार करें"},
    {"no", "no", "لا", "non", "नहीं"},
    {"pls", "please", "من فضلك", "s'il vous plaît", "कृपया"},
    {"wads", "Whatch ads", "شاهد الإعلانات", "Regarder une pub", "विज्ञापन देखें"},
    {"qg", "Quit game", "الخروج من اللعبة", "Quitter le jeu", "गेम छोड़ें"},
    {"rew", "reward", "الجائزة", "récompense", "इनाम"},
    {"rank", "ranking", "الترتيب", "classement", "रैंकिंग"},
    {"rus", "rate us", "قيّمنا", "notez-nous", "हमें रेटिंग दें"},
    {"selc", "select", "اختيار", "séléctionner", "चुनना"},
    {"shr", "share your 5 stars experience", "شارك تجربتك بتقييم 5 نجوم", "partagez votre expérience 5 étoiles",
     "अपना 5 स्टार अनुभव साझा करें"},
    {"shrsc", "share your score", "شارك نتيجتك", "partagez votre score", "अपना स्कोर साझा करें"},
    {"seff", "sound effects", "المؤثرات الصوتية", "effets sonores", "ध्वनि प्रभाव"},
    {"thm", "themes", "السمات", "thèmes", "थीम"},
    {"tscr", "top score", "أعلى نتيجة", "meilleur score", "टॉप स्कोर"},
    {"wth", "whatch", "شاهد", "regarder", "देखें"},
    {"shw", "show", "عرض", "afficher", "दिखाएँ"},
    {"yes", "yes", "نعم", "oui", "हाँ"},
    {"lml", "last merge level", "آخر مستوى دمج", "dernier niveau de fusion", "अंतिम मर्ज स्तर"},
    {"vr", "vertical rocket", "صاروخ عمودي", "fusée verticale", "लंबवत रॉकेट"},
    {"hr", "horizontal rocket", "صاروخ أفقي", "fusée horizontale", "क्षैतिज रॉकेट"},
    {"sad", "Square area Dynamite", "ديناميت المنطقة المربعة", "Dynamite zone carrée", "वर्गाकार क्षेत्र डायनामाइट"},
    {"cntg", "you can watch ad for coninue game", "يمكنك مشاهدة إعلان لمواصلة اللعب",
     "vous pouvez regarder une pub pour continuer la partie", "गेम जारी रखने के लिए आप विज्ञापन देख सकते हैं"},
    {"cnt", "Continue ?", "الاستمرار؟", "continuer?", "जारी रखें ?"},
    {"gov", "Game Over", "انتهت اللعبة", "Partie terminée", "गेम खत्म"},
    {"resg", "are you sure you want restart game?", "هل أنت متأكد أنك تريد إعادة بدء اللعبة؟",
     "voulez-vous vraiment recommencer la partie ?", "क्या आप वाकई गेम फिर से शुरू करना चाहते हैं?"},
    {"yrsc", "your score", "نتيجتك", "votre score", "आपका स्कोर"},
    {"bsc", "Best score", "أفضل نتيجة", "Meilleur score", "सर्वश्रेष्ठ स्कोर"},
    {"wrng", "warning", "تحذير", "attention", "चेतावनी"},
    {"txshr", "I'm playing the Quorvel game so install this game and enjoy it .\nMy top score is : ",
     "أنا ألعب لعبة Quorvel، لذا قم أنت بثبيتها وابدأ رحلة المتعة.\nرقمي القياسي الأفضل هو : ",
     "Je joue au jeu Quorvel alors installez ce jeu et profitez-en.\nMon meilleur score est : ",
     "मैं Quorvel गेम खेल रहा हूँ, सो इस खेल को इनस्टॉल करें और आनंद लें.\nमेरा टॉप स्कोर : "},
    {"buyt", "buy this", "اشتري هذا", "Achète ça", "इसे खरीदें"},
    {"dlnk", "Download link :", ": حلقة الوصل", "lien :", "लिंक :"},
    {"slang", "english", "عربي", "français", "हिंदी"},
    {"wlang", "language", "اللغة", "Langue", "भाषा"},
    {"tour", "tournament", "البطولة", "Tournoi", "टूर्नामेंट"},
    {"yrnme", "what is your name", "ما اسمك", "quel est votre nom", "तुम्हारा नाम क्या है"},
    {"jonc", "**just once**", "**مرة واحدة فقط**", "**juste une fois**", "**सिर्फ एक बार**"},
    {"fnsh", "finished", "انتهى", "terminé", "समाप्त"},
}};

// Texts of the game's own, beside the table above: looked up by GetTranslate like its
// keys, but not part of the table's 65. The notices of the preference store come first.
constexpr Row kOwnRows[] = {
    {"sthl", "Saved progress was damaged: everything that could be read has been restored.",
     "كان التقدم المحفوظ تالفًا وتمت استعادة المقروء منه.",
     "La progression enregistrée était endommagée : tout ce qui a pu être lu a été restauré.",
     "सहेजी गई प्रगति खराब हो गई थी: जो कुछ पढ़ा जा सका, वापस लाया गया है।"},
    {"stnew", "Saved progress could not be read: a new save begins, the old file is kept.",
     "تعذرت قراءة التقدم المحفوظ فبدأ حفظ جديد.",
     "La progression enregistrée est illisible : une nouvelle sauvegarde commence, l'ancien fichier est conservé.",
     "सहेजी गई प्रगति पढ़ी नहीं जा सकी: नई शुरुआत हो रही है, पुरानी फाइल रखी गई है।"},
    {"stmem", "Progress cannot be saved: the data folder cannot be written.",
     "تعذر حفظ التقدم: مجلد البيانات غير قابل للكتابة.",
     "La progression ne peut pas être enregistrée : le dossier de données est en lecture seule.",
     "प्रगति सहेजी नहीं जा सकती: डेटा फोल्डर में लिखा नहीं जा सकता।"},
    {"stlog", "A file that did not belong to your saved progress was set aside: your progress is safe.",
     "تم إبعاد ملف لا يخص تقدمك المحفوظ: تقدمك في أمان.",
     "Un fichier étranger à votre progression enregistrée a été mis de côté : votre progression est intacte.",
     "एक फाइल जो आपकी सहेजी गई प्रगति की नहीं थी, अलग रख दी गई है: आपकी प्रगति सुरक्षित है।"},
    {"stuse",
     "The game is already open in another window: this one shows your progress but saves nothing. Keep playing in "
     "the other window.",
     "اللعبة مفتوحة بالفعل في نافذة أخرى: هذه النافذة تعرض تقدمك لكنها لا تحفظ شيئًا. تابع اللعب في النافذة الأخرى.",
     "Le jeu est déjà ouvert dans une autre fenêtre : celle-ci affiche votre progression mais n'enregistre rien. "
     "Continuez à jouer dans l'autre fenêtre.",
     "गेम पहले से दूसरी विंडो में खुला है: यह विंडो आपकी प्रगति दिखाती है पर कुछ नहीं सहेजती। दूसरी विंडो में खेलना "
     "जारी रखें।"},
    // Toasts.
    {"erpr", "Error!! Please retry again!!!", "خطأ!! يرجى المحاولة مرة أخرى!!!", "Erreur !! Veuillez réessayer !!!",
     "त्रुटि!! कृपया फिर से प्रयास करें!!!"},
    {"cner", "connection error!!! retry again.", "خطأ في الاتصال!!! حاول مرة أخرى.",
     "erreur de connexion !!! réessayez.", "कनेक्शन में त्रुटि!!! फिर से प्रयास करें।"},
    {"err", "error!!! retry again.", "خطأ!!! حاول مرة أخرى.", "erreur !!! réessayez.", "त्रुटि!!! फिर से प्रयास करें।"},
    {"nmsh", "name is short!!!", "الاسم قصير!!!", "le nom est trop court !!!", "नाम छोटा है!!!"},
    {"nmbad", "This name has characters that are not allowed", "يحتوي هذا الاسم على أحرف غير مسموح بها",
     "Ce nom contient des caractères non autorisés", "इस नाम में ऐसे अक्षर हैं जिनकी अनुमति नहीं है"},
    {"lgerr", "Error in login", "خطأ في تسجيل الدخول", "Erreur d'identification", "लॉगिन में त्रुटि"},
    {"bye", "Goodbye!!!", "وداعًا!!!", "Au revoir !!!", "अलविदा!!!"},
    {"trna", "The tournament is not available yet", "البطولة غير متاحة بعد", "Le tournoi n'est pas encore disponible",
     "टूर्नामेंट अभी उपलब्ध नहीं है"},
    {"cpok", "Copied to the clipboard: paste it to share", "تم النسخ إلى الحافظة: الصقه لمشاركته",
     "Copié dans le presse-papiers : collez-le pour le partager", "कॉपी हो गया: पेस्ट करके साझा करें"},
    {"cpno", "Could not copy to the clipboard", "تعذّر النسخ إلى الحافظة", "Impossible de copier dans le presse-papiers",
     "क्लिपबोर्ड पर कॉपी नहीं हो सका"},
    // The leaderboard screen.
    {"lbtl", "Leaderboard", "لوحة الصدارة", "Classement", "लीडरबोर्ड"},
    {"lbsp", "All-time scores on this computer", "نتائج كل الأوقات على هذا الحاسوب",
     "Scores de tous les temps sur cet ordinateur", "इस कंप्यूटर पर अब तक के स्कोर"},
    {"lbno", "No scores yet", "لا توجد نتائج بعد", "Aucun score pour l'instant", "अभी कोई स्कोर नहीं"},
    {"lbrk", "Rank", "المرتبة", "Rang", "रैंक"},
    {"lbpl", "Player", "اللاعب", "Joueur", "खिलाड़ी"},
    {"lbsc", "Score", "النتيجة", "Points", "स्कोर"},
    {"lbme", "You", "أنت", "Vous", "आप"},
    {"lbcl", "Close", "إغلاق", "Fermer", "बंद करें"},
    // The advertisement screen; {n} is the seconds left.
    {"adtl", "Advertisement", "إعلان", "Publicité", "विज्ञापन"},
    {"adrw", "Watch to the end for your reward", "شاهد حتى النهاية لتحصل على مكافأتك",
     "Regardez jusqu'au bout pour obtenir votre récompense", "इनाम पाने के लिए अंत तक देखें"},
    {"adsp", "A word from our sponsors", "كلمة من رعاتنا", "Un mot de nos sponsors", "हमारे प्रायोजकों की ओर से"},
    {"adrin", "Reward in {n}", "المكافأة بعد {n}", "Récompense dans {n}", "{n} सेकंड में इनाम"},
    {"adcin", "Closes in {n}", "يُغلق بعد {n}", "Fermeture dans {n}", "{n} सेकंड में बंद होगा"},
    {"adok", "Reward earned", "حصلت على المكافأة", "Récompense obtenue", "इनाम मिल गया"},
    // The guided first game, one line per move.
    {"hlp1", "Drag the die onto the glowing square", "اسحب حجر النرد إلى المربع المضيء",
     "Faites glisser le dé sur la case lumineuse", "पासे को चमकते खाने पर खींचें"},
    {"hlp2", "Drop the next 1 on the glowing square", "ضع الرقم 1 التالي على المربع المضيء",
     "Posez le 1 suivant sur la case lumineuse", "अगला 1 चमकते खाने पर रखें"},
    {"hlp3", "Three equal dice that touch merge into the next number",
     "ثلاثة أحجار متساوية متلاصقة تندمج في الرقم التالي",
     "Trois dés identiques qui se touchent fusionnent en un nombre supérieur",
     "तीन एक जैसे पासे साथ आएँ तो अगली संख्या बन जाते हैं"},
    {"hlp4", "Tap the pair to turn it", "انقر على الحجرين لتدويرهما", "Touchez la paire pour la tourner",
     "जोड़ी को घुमाने के लिए उस पर टैप करें"},
    {"hlp5", "Now drag it onto the two glowing squares", "الآن اسحبهما إلى المربعين المضيئين",
     "Faites-la maintenant glisser sur les deux cases lumineuses", "अब इसे दोनों चमकते खानों पर खींचें"},
    // The gameplay screen's line while the hammer is ready.
    {"hmrt", "Tap a die to smash it", "المس حجر نرد لتحطيمه", "Touchez un dé pour le briser", "पासे को छूकर हटाएँ"},
    // A step of play the store could not write (a full disk): told once per run.
    {"stwr",
     "Progress cannot be saved: the disk is full or cannot be written. It is kept while the game stays open and saved "
     "as soon as there is room.",
     "تعذر حفظ التقدم: القرص ممتلئ أو غير قابل للكتابة. يبقى تقدمك ما دامت اللعبة مفتوحة، ويُحفظ حين تتوفر مساحة.",
     "La progression ne peut pas être enregistrée : le disque est plein ou protégé en écriture. Elle est conservée "
     "tant que le jeu reste ouvert, et enregistrée dès qu'il y a de la place.",
     "प्रगति सहेजी नहीं जा सकती: डिस्क भरी है या उसमें लिखा नहीं जा सकता। गेम खुला रहने तक प्रगति बनी रहेगी और जगह "
     "मिलते ही सहेज ली जाएगी।"},
    // The browser's page: another tab holds the game, the store is missing, the game closed.
    {"wbtab", "The game is open in another tab", "اللعبة مفتوحة في علامة تبويب أخرى",
     "Le jeu est ouvert dans un autre onglet", "गेम दूसरे टैब में खुला है"},
    {"wbtabn", "Your progress is kept there. Playing here stops the other tab from saving.",
     "يُحفظ تقدمك هناك. اللعب هنا يوقف الحفظ في علامة التبويب الأخرى.",
     "Votre progression y est conservée. Jouer ici arrête les sauvegardes de l'autre onglet.",
     "आपकी प्रगति वहीं सहेजी जा रही है। यहाँ खेलने पर दूसरा टैब सहेजना बंद कर देगा।"},
    {"wbtake", "Play here", "العب هنا", "Jouer ici", "यहाँ खेलें"},
    {"wbmem", "This browser cannot store progress: it is kept only while this page stays open.",
     "لا يستطيع هذا المتصفح حفظ التقدم: يبقى التقدم ما دامت هذه الصفحة مفتوحة فقط.",
     "Ce navigateur ne peut pas enregistrer la progression : elle n'est conservée que tant que cette page reste "
     "ouverte.",
     "यह ब्राउज़र प्रगति सहेज नहीं सकता: प्रगति यह पेज खुला रहने तक ही बनी रहेगी।"},
    {"wbcl", "The game has closed. Reload the page to play again.", "أُغلقت اللعبة. أعد تحميل الصفحة للعب مجددًا.",
     "Le jeu est fermé. Rechargez la page pour rejouer.", "गेम बंद हो गया है। फिर से खेलने के लिए पेज दोबारा लोड करें।"},
};

// Searches the second table from the top and returns a copy of the first match in the given
// language. With French, "lbcl" gives "Fermer"; "day" gives an empty string, because that key is
// in the main table, which is not consulted here.
std::string OwnRowText(const std::string& key, LanguageTypes language) {
    for (const Row& row : kOwnRows) {
        // Compares the characters, not the addresses, so a key built at run time matches as well.
        // Upper and lower case count as different.
        if (row.key != key) continue;
        // There is no default on purpose of the flow: English leaves the switch by its break, and
        // a number outside the enumeration matches no case, so both reach the shared return of the
        // English text below.
        switch (language) {
            case LanguageTypes::ar: return std::string(row.ar);
            case LanguageTypes::hi: return std::string(row.hi);
            case LanguageTypes::fr: return std::string(row.fr);
            case LanguageTypes::en: break;
        }
        return std::string(row.en);
    }
    // An empty string is the sign for an unknown key. The callers pass it on as it is, so a
    // mistyped key ends as a blank text and not as an error.
    return {};
}

// Copies one field of the main table into a vector, the field being chosen by a pointer to member.
// Rows are taken in table order without skipping any, so index i means the same row in each vector
// built this way: index 0 is "lod" among the keys and "chargement" in the French one.
template <typename Field>
std::vector<std::string> Column(Field field) {
    std::vector<std::string> out;
    // The final size is known, so the memory is taken once and the strings are not moved while the
    // vector grows.
    out.reserve(kRows.size());
    // emplace_back is needed here: a string can be made from a string_view by an explicit
    // conversion alone, which push_back would not perform.
    for (const Row& row : kRows) out.emplace_back(row.*field);
    return out;
}

}  // namespace

// Makes the five columns from the same rows, which gives them equal length and order; the lookups
// below depend on both. No language is loaded yet: the dictionary pointer stays null, and that is
// how GetTranslate recognises its first call.
LanguageManager::LanguageManager()
    : _keys(Column(&Row::key)),
      _valsEn(Column(&Row::en)),
      _valsAr(Column(&Row::ar)),
      _valsFr(Column(&Row::fr)),
      _valsHi(Column(&Row::hi)) {}

// Returns a reference to one of the manager's own vectors, so nothing is copied and the result
// must not be used after the manager is gone. A value outside the enumeration gives an empty
// vector.
const std::vector<std::string>& LanguageManager::Values(LanguageTypes languageType) const {
    // Static because a reference to it is returned: an ordinary local would be destroyed on return
    // and leave the caller with a dangling reference.
    static const std::vector<std::string> none;
    switch (languageType) {
        case LanguageTypes::en: return _valsEn;
        case LanguageTypes::ar: return _valsAr;
        case LanguageTypes::hi: return _valsHi;
        case LanguageTypes::fr: return _valsFr;
    }
    return none;
}

// Makes a language the current one: new dictionary, remembered type, stored choice, then the
// texts. It loads again even when the language is already current. The result is false for a value
// that is no language, and otherwise what filling the dictionary reports.
bool LanguageManager::LoadLanguage(LanguageTypes languageType) {
    // Tested before anything is changed, so a refused value leaves the earlier dictionary, the
    // remembered language and the stored choice as they were.
    if (!IsLanguage(languageType)) return false;
    const std::vector<std::string>& chosen = Values(languageType);
    // Assigning the new dictionary destroys the old one, so a pointer or reference to it must not
    // be kept across a language change.
    _languageDate = std::make_unique<LanguageDate>(languageType);
    // Set together with the dictionary, because ShownLanguage, GetTranslateFont and the fallback
    // in GetTranslate take this field as the language of the loaded texts.
    _defaultLanguageType = languageType;
    // Stored before the dictionary is filled, on every load including the lazy first one.
    if (_store) _store->SetLanguage(static_cast<int>(languageType));
    // Pairs the two vectors by index. Both were built from the same table, so the check for equal
    // lengths in the dictionary is met.
    return _languageDate->SetTranslateFromArray(_keys, chosen);
}

// Not const, because the first call may load a language and so write to the store. After that it
// is a dictionary lookup followed, when needed, by a search of the second table. With French
// loaded, "hmrt" is not in the dictionary, which answers with an empty string, and the second
// table then gives "Touchez un dé pour le briser".
std::string LanguageManager::GetTranslate(const std::string& key) {
    // A null dictionary means that no load has succeeded so far. An explicit LoadLanguage before
    // the first lookup therefore takes precedence over the stored choice, which is then not read
    // here.
    if (!_languageDate) {
        // Spp falls back to English for anything outside the enumeration.
        _defaultLanguageType = static_cast<LanguageTypes>(_store ? _store->GetLanguage() : 0);
        // When the load is refused the dictionary stays null, so this call returns an empty text
        // and the next one tries again.
        if (!LoadLanguage(_defaultLanguageType)) return {};
    }
    std::string text = _languageDate->GetTranslate(key);
    // The dictionary gives an empty string both for a missing key and for a blank text, so the two
    // cases are treated alike and go to the second table. The language passed on is the one just
    // used, so the two sources cannot differ in language.
    return text.empty() ? OwnRowText(key, _defaultLanguageType) : text;
}

// Tells which language is in use without causing a load, which lets const callers ask at any time.
// Before the first load it reads the same source as GetTranslate, the store, or 0 without one.
LanguageTypes LanguageManager::ShownLanguage() const {
    if (_languageDate) return _defaultLanguageType;
    const auto stored = static_cast<LanguageTypes>(_store ? _store->GetLanguage() : 0);
    // The stored number is checked here because no LoadLanguage stands between it and the caller;
    // a value that is no language becomes English.
    return IsLanguage(stored) ? stored : LanguageTypes::en;
}

// Looks a key up in a language of the caller's choice and leaves the current language alone. It
// searches the key vector from the start and takes the text at the same index. Unlike
// GetTranslate, it returns a blank text of the main table as it stands and goes to the second
// table just for keys that are not found.
std::string LanguageManager::GetTranslateIn(const std::string& key, LanguageTypes languageType) const {
    const std::vector<std::string>& values = Values(languageType);
    // The second bound covers the empty vector that Values gives for an unknown language: the loop
    // then ends at once instead of reading past the end. In that case "day" gives an empty string,
    // while "lbcl" still gives "Close" from the second table.
    for (std::size_t i = 0; i < _keys.size() && i < values.size(); ++i)
        if (_keys[i] == key) return values[i];
    return OwnRowText(key, languageType);
}

std::string LanguageManager::GetToastText(const std::string& key) {
    // Asked once and used twice, so that the text and its preparation for display are in the same
    // language.
    const LanguageTypes language = ShownLanguage();
    // The tables keep Arabic unshaped and Hindi in Unicode, so the raw text goes through
    // Word::ShownText before it is returned. Use this result for display and not as input to
    // another such conversion.
    return Word::ShownText(language, GetTranslateIn(key, language));
}

// Returns the keys of the second table in its order, as copies the caller owns. Together with
// OwnText this gives access to that table without loading a language.
std::vector<std::string> LanguageManager::OwnKeys() {
    std::vector<std::string> keys;
    for (const Row& row : kOwnRows) keys.emplace_back(row.key);
    return keys;
}

// Answers from the second table alone: "yrsc", a key of the main one, gives an empty string here
// although GetTranslateIn finds it.
std::string LanguageManager::OwnText(const std::string& key, LanguageTypes languageType) {
    return OwnRowText(key, languageType);
}

// Follows the language remembered by the last load and does not start one itself, so ask for the
// font after a text has been fetched or a language loaded.
std::string LanguageManager::GetTranslateFont() const {
    return "Fonts/" + std::string(LanguageName(_defaultLanguageType));
}

void LanguageManager::OnChangeLanguageTo(LanguageTypes languageType) {
    // With a broadcaster the change is handed to it and this method loads nothing itself. Without
    // one the language is loaded directly, and the result is dropped, so the caller does not learn
    // of a refused value.
    if (_broadcaster) _broadcaster->OnChangeLanguage(languageType);
    else LoadLanguage(languageType);
}

}  // namespace Localisation
