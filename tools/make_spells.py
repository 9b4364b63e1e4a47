#!/usr/bin/env python3
"""Writes the packaged spell table resources/spells/turkcekarisik.txt.

Every spell here is our own invention, written in Turkish for this table: its
schools, ranks, learners and words are made up for the game. One record per
line, each a double-quoted text with its nine fields separated by "--", the
records separated by a comma; the description (field 7) marks its line breaks
with the two characters backslash and n. The script refuses data that would
break the format: a double quote, "--", a field beginning or ending with "-",
a backslash, a real line break, or a record of other than nine fields.

Run from the repository root:  python3 tools/make_spells.py [--out FILE]
"""
import argparse
import pathlib
import sys

# Schools of magic of this table.
RUZGAR = "Rüzgâr Yolu"
KUL = "Kül Ocağı"
SU = "Derin Su"
TAS = "Taş Bilgisi"
GOLGE = "Gölge Dokuması"
ISIK = "Işık Çeşmesi"
KOK = "Kök ve Yaprak"
DUS = "Düş Kapısı"
KEMIK = "Kemik Sessizliği"
YILDIZ = "Yıldız Haritası"
DEMIR = "Demir Türküsü"
KUM = "Zaman Kumu"

# Who may learn them.
RUZGARCI = "rüzgâr okuyucuları"
RAHIP = "kül rahipleri"
CADI = "kıyı cadıları"
USTA = "taş ustaları"
DOKUYUCU = "gölge dokuyucuları"
BEKCI = "ışık bekçileri"
EBE = "orman ebeleri"
GEZGIN = "düş gezginleri"
KARDES = "sessiz kardeşler"
KATIP = "yıldız kâtipleri"
OZAN = "demir ozanları"
FALCI = "kum falcıları"
YOLCU = "yol bekçileri"
ATES = "gezgin ozanlar"


def rank(n):
    return "Mırıltı" if n == 0 else f"{n}. halka"


def learners(*who):
    text = ", ".join(who)
    return "Öğrenenler: " + text[0].upper() + text[1:]


SPELLS = [
    # name, rank, school, casting, reach, needs, duration, learners, paragraphs...
    ("Kayıp Anahtarın Fısıltısı", 1, RUZGAR, "bir nefes", "dokunuş", "söz ve el; bir tel saç", "on nefes", (RUZGARCI, YOLCU),
     "Dokunduğun kilidin içinden ince bir rüzgâr geçer ve dişlerini tek tek yoklar. Sıradan bir kilit açılır; büyüyle mühürlenmiş olanı ise sahibinin adını sana fısıldar.",
     "Kilit açılırken çıkan ses, yakındaki herkesin kulağına bir ıslık gibi ulaşır."),
    ("Kül Yağmuru", 3, KUL, "iki nefes", "30 adım", "söz, el ve bir avuç ocak külü", "anlık", (RAHIP,),
     "Seçtiğin bir noktanın üstünde sıcak bir kül bulutu belirir ve on adımlık bir daireye yağar. İçindeki her canlı yanıcı küle tutulur ve ağır yanık alır; çabuk davrananlar yarısından kurtulur.",
     "Kül yere değdiği yerde bir gün boyunca ılık kalır ve izleri gizler."),
    ("Tuzlu Ayna", 0, SU, "bir nefes", "kendin", "bir damla deniz suyu", "bir dakika", (CADI,),
     "Avucundaki damla büyür ve yüzünü gösteren küçük bir aynaya dönüşür. Aynaya bakan, arkasında olanı da görür; bu yüzden hiçbir kimse sana fark ettirmeden yaklaşamaz."),
    ("Taşın Belleği", 2, TAS, "on nefes", "dokunuş", "söz ve avuç içi", "anlık", (USTA, KATIP),
     "Eline aldığın taşın son bir günde gördüklerini sessiz görüntüler halinde izlersin. Duvarlar, eşikler ve mezar taşları en iyi hatırlayanlardır.",
     "Daha yüksek halkada: her halka için bir gün daha geriye bakarsın."),
    ("Gölgeden Pelerin", 2, GOLGE, "bir nefes", "kendin", "söz; kendi gölgene basmak", "bir saat, odak ister", (DOKUYUCU,),
     "Gölgen ayağından kopar ve omuzlarına sarılır. Loş bir yerde durduğun sürece bakanlar seni bir duvar lekesi sanır; ışığa çıktığın anda pelerin yere dökülür ve yeniden gölgen olur."),
    ("Çeşmenin Dilemesi", 1, ISIK, "bir nefes", "dokunuş", "söz ve bir yudum temiz su", "anlık", (BEKCI, EBE),
     "Avucunda beliren ışıklı su, dokunduğun yaralıya içirildiğinde kesikleri kapatır ve nefesini düzeltir. Bir kişinin yarası bir günde yalnızca bir kez böyle iyileşir.",
     "Daha yüksek halkada: her halka için bir yaralıya daha içirebilirsin."),
    ("Dikenli Çit", 2, KOK, "iki nefes", "20 adım", "el ve bir avuç tohum", "on dakika", (EBE, YOLCU),
     "Yerden sarmaşık dikenlerle dolu bir çit fışkırır: boyu bir adam, uzunluğu yirmi adımdır. Çitten geçmeye çalışan tırmalanır ve yavaşlar; ateş onu ancak bir dakikada yakabilir."),
    ("Uykunun Eşiği", 1, DUS, "bir nefes", "15 adım", "söz; bir ninni mırıldanmak", "bir dakika", (GEZGIN, ATES),
     "Seçtiğin yorgun bir yaratığın gözkapakları ağırlaşır. Savaşmıyorsa uykuya dalar ve biri onu sarsana dek uyanmaz.",
     "Öfkeli, korkmuş ya da yaralı olanlar bu büyüyü bir esneme ile savar."),
    ("Kemik Sükûtu", 3, KEMIK, "bir nefes", "30 adım", "söz ve kırık bir kemik", "bir dakika", (KARDES,),
     "Seçtiğin noktada otuz adımlık bir sessizlik küresi doğar. İçinde hiçbir ses çıkmaz, hiçbir söz söylenemez ve söz isteyen büyüler yapılamaz.",
     "Küreye girenler kendi kalp atışlarını bile duyamaz."),
    ("Yıldız İpi", 2, YILDIZ, "bir nefes", "kendin", "söz ve gökyüzünü görmek", "bir gece", (KATIP, YOLCU),
     "Gökten ince, gümüş bir ip iner ve bileğine bağlanır. Gece boyunca ip, sana en güvenli yolu ve en yakın kuyuyu gösterir; bulutlu gecelerde ip ancak birkaç adım uzanır."),
    ("Örsün Yankısı", 1, DEMIR, "bir nefes", "10 adım", "söz ve demirden bir nesne", "anlık", (OZAN,),
     "Bir demir parçasına vurur gibi söylediğin tek bir nota, yakındaki bir kalkanı ya da kılıcı titretir. Onu tutan elinden kaçırmamak için direnir; tutamayan silahını düşürür."),
    ("Kumdan Saat", 4, KUM, "bir nefes", "kendin", "söz ve bir tutam çöl kumu", "anlık", (FALCI,),
     "Son birkaç anı geri sararsın: bir nefes önceki yerine dönersin ve bu arada aldığın yaralar kum olup dökülür. Geri sarılan an, etrafındakilere bir göz kırpması gibi görünür.",
     "Bu büyü bir günde yalnızca bir kez tutar; ikincisi elinde kum olarak kalır."),
    ("Fırtına Kuşu", 4, RUZGAR, "iki nefes", "60 adım", "söz, el ve bir martı tüyü", "on nefes, odak ister", (RUZGARCI,),
     "Rüzgârdan, kanatları şimşek çizgili bir kuş yaratırsın. Her nefeste kuşu bir hedefe salarsın; çarptığı yerde gök gürler ve hedef sarsılıp yere düşebilir.",
     "Kuş, sudan ya da metal bir kafesten geçemez."),
    ("Ocak Bekçisi", 2, KUL, "bir dakika", "dokunuş", "söz ve yanan bir ateş", "sekiz saat", (RAHIP, YOLCU),
     "Yaktığın ateşin içinde küçük, kızıl bir yüz belirir ve kampı bekler. Yabancı biri yaklaştığında yüz çıtırdar, dumanı uyuyanların burnuna doğru savrulur."),
    ("Sisten Köprü", 3, SU, "iki nefes", "40 adım", "söz ve nemli bir bez", "on dakika", (CADI, GEZGIN),
     "Bir uçurumun ya da nehrin üstünde, sisten yapılmış dar bir köprü uzanır. Yürüyenleri taşır ama atları ve arabaları taşımaz; köprünün ortasında durup konuşan, ayağının sisi deldiğini görür."),
    ("Dağın Omzu", 5, TAS, "üç nefes", "kendin", "söz, el ve bir parça granit", "bir saat", (USTA,),
     "Derin taşın ağırlığı kemiklerine dolar. Bir saat boyunca itilmez, devrilmez ve kesici silahların yarası sana yarım işler.",
     "Bu sürede koşamaz ve yüzemezsin."),
    ("Gölge Aktarımı", 4, GOLGE, "bir nefes", "kendin", "söz", "anlık", (DOKUYUCU,),
     "Bir gölgeye adım atar ve görebildiğin başka bir gölgeden çıkarsın. İki gölge arasında kırk adımdan fazla yol olmamalıdır.",
     "Daha yüksek halkada: her halka için yirmi adım daha uzağa geçersin."),
    ("Şafak Sözü", 3, ISIK, "bir nefes", "kendin, çevrende 10 adım", "söz ve güneşe bakmış bir göz", "on dakika", (BEKCI,),
     "Çevrende şafak renginde bir ışık yükselir. Işığın içinde korku büyüleri çözülür, gece yaratıkları gözlerini kısar ve saldırılarında tökezler."),
    ("Yosun Yatağı", 0, KOK, "bir dakika", "dokunuş", "el ve bir tutam toprak", "sekiz saat", (EBE,),
     "Dokunduğun taşın ya da toprağın üstünde yumuşak bir yosun yatağı biter. Üstünde uyuyan soğuktan korunur ve sabah dinç uyanır."),
    ("Başkasının Rüyası", 4, DUS, "on dakika", "bir gün yolu", "söz ve kişiye ait bir eşya", "bir gece", (GEZGIN,),
     "Eşyasını tuttuğun kişinin rüyasına girersin. Rüyada ona bir haber verebilir, bir soru sorabilir ya da bir korkuyu büyütebilirsin; sabah o, rüyayı açıkça hatırlar."),
    ("Ölülerin Sayımı", 1, KEMIK, "bir dakika", "100 adım", "söz ve bir kemik zar", "anlık", (KARDES, FALCI),
     "Yakındaki toprağın altında yatan ölülerin sayısını ve en yenisinin ne zaman gömüldüğünü öğrenirsin. Yürüyen ölüler varsa zarlar titrer ve yönlerini gösterir."),
    ("Kuyruklu Yıldız", 6, YILDIZ, "üç nefes", "120 adım", "söz, el ve bir demir meteor kırıntısı", "anlık", (KATIP,),
     "Gökten kızıl kuyruklu bir yıldız çağırırsın. Düştüğü yerde yirmi adımlık bir çukur açılır; çukurun içinde kalanlar hem ateşten hem sarsıntıdan ağır yara alır.",
     "Kapalı bir yerde okunursa yıldız tavanı deler ve yolu yarıda kalır."),
    ("Zırh Türküsü", 2, DEMIR, "bir nefes", "dokunuş", "söz; bir demirci türküsü", "bir saat", (OZAN, YOLCU),
     "Dokunduğun kişinin giysisi, türkün sürdükçe demir gibi sertleşir. Bir saat boyunca vuruşlar ona daha zor işler; ama türkünü keserse zırh da susar."),
    ("Donmuş An", 6, KUM, "bir nefes", "kendin", "söz ve kırık bir kum saati", "anlık", (FALCI,),
     "Zaman senin dışındaki her şey için durur. Üç nefes boyunca yürüyebilir, bakabilir ve bir şey alabilirsin; ama başka birine dokunduğun an zaman yeniden akar."),
    ("Kuşların Dili", 0, RUZGAR, "bir nefes", "kendin", "söz", "on dakika", (RUZGARCI, EBE),
     "Kuşların ötüşünü anlar ve onlarla kısa sözlerle konuşursun. Kuşlar çok şey görür ama az şey hatırlar; en çok yemi ve tehlikeyi bilirler."),
    ("Közden Kılıç", 2, KUL, "bir nefes", "kendin", "söz ve sönmüş bir kor", "on dakika, odak ister", (RAHIP,),
     "Elindeki kor uzar ve közden bir kılıca dönüşür. Kılıcın kestiği yerler yanar; su ona değdiğinde tıslar ama söndüremez.",
     "Kılıcı bırakırsan kül olup dağılır."),
    ("Dalga Çekişi", 2, SU, "bir nefes", "30 adım", "söz ve el", "anlık", (CADI,),
     "Önünde bir dalga kabarır ve senden uzaklaşarak otuz adım boyunca akar. Yoluna çıkanlar yere serilir ve ıslanır; küçük ateşler söner."),
    ("Taş Kulak", 1, TAS, "bir nefes", "dokunuş", "avuç içi ve duvara dayanmış bir kulak", "on dakika, odak ister", (USTA, DOKUYUCU),
     "Kulağını dayadığın duvarın öbür yanında konuşulanları, sanki yanındaymışsın gibi duyarsın. Duvar ne kadar kalınsa ses o kadar boğuk gelir."),
    ("Karanlık Yem", 1, GOLGE, "bir nefes", "30 adım", "söz ve bir kara kumaş parçası", "bir dakika", (DOKUYUCU, YOLCU),
     "Seçtiğin yerde sesi olmayan, kıpır kıpır bir karanlık belirir. Onu gören her yaratık bir an oraya bakar; nöbetçiler bu sürede başka bir şey fark etmez."),
    ("Mum Işığı Muhafızı", 0, ISIK, "bir nefes", "dokunuş", "söz ve bir mum", "bir saat", (BEKCI,),
     "Mumun alevi sabitlenir; rüzgâr onu söndüremez, su ona değmez. Mumu taşıyan, karanlıkta yanındakilerin yüzünü hep seçer."),
    ("Çınarın Sabrı", 3, KOK, "bir dakika", "dokunuş", "el ve bir çınar yaprağı", "bir gün", (EBE,),
     "Dokunduğun kişi bir gün boyunca ne aç kalır ne susar. Yorgunluğu ağır ağır çekilir; ama büyü bitince yemeği iki kat iştahla yer."),
    ("Yansıyan Kapı", 5, DUS, "üç nefes", "dokunuş", "söz ve bir ayna", "bir dakika", (GEZGIN,),
     "Bir aynadan geçip daha önce baktığın başka bir aynadan çıkarsın. Geçit bir dakika açık kalır ve ardından gelenlere de yol verir.",
     "Aynalardan biri kırıksa geçen kişi bir süre kendi aksini başka yerde görür."),
    ("Sessiz Yürüyüş", 1, KEMIK, "bir nefes", "kendin ve 5 yol arkadaşı", "söz", "bir saat", (KARDES, YOLCU),
     "Sen ve yanındakilerin ayak sesleri kaybolur. Taşlı yolda, kuru yaprakta ya da çakıl üstünde yürürken bile iz sürenler sizi kulakla bulamaz."),
    ("Gökyüzü Pusulası", 0, YILDIZ, "bir nefes", "kendin", "söz", "anlık", (KATIP, YOLCU),
     "Hangi yönün kuzey olduğunu, saatin kaç olduğunu ve yakında yağmur olup olmayacağını bilirsin. Yerin altında bu büyü yalnızca saati bilir."),
    ("Kilit Türküsü", 2, DEMIR, "bir dakika", "dokunuş", "söz ve bir demir çivi", "kalıcı, bozulana dek", (OZAN, USTA),
     "Bir kapıyı ya da sandığı türküyle mühürlersin. Türküyü bilmeyen onu ne anahtarla açabilir ne zorla kırabilir; türküyü bilen tek bir dizeyle açar."),
    ("Geç Kalmış Gölge", 3, KUM, "bir nefes", "40 adım", "söz ve el", "bir dakika", (FALCI,),
     "Seçtiğin bir yaratığın zamanı ağırlaşır: her hareketini bir an geç yapar. Yürüyüşü yarıya iner ve elindeki işleri ancak güçlükle bitirir."),
    ("Uçan Yaprak", 1, RUZGAR, "tepki olarak", "kendin", "söz", "bir dakika", (RUZGARCI, GEZGIN),
     "Düşmeye başladığında bedenin bir yaprak kadar hafifler ve yavaşça süzülerek yere iner. Süzülürken yönünü birkaç adım değiştirebilirsin."),
    ("Kızıl Mühür", 4, KUL, "on dakika", "dokunuş", "söz, el ve kendi kanından bir damla", "bir yıl ya da bozulana dek", (RAHIP,),
     "Bir eşiğe ya da sandığa kızıl bir mühür basarsın. Mührü senden habersiz geçen ya da açan kişi alevlere sarılır ve mühür o an kül olur."),
    ("Nehrin Sesi", 1, SU, "bir dakika", "bir nehir", "söz ve bir avuç nehir suyu", "anlık", (CADI, YOLCU),
     "Nehirden üç soru sorarsın. Nehir son bir gün içinde üstünden geçenleri, suyuna düşenleri ve yukarıda ne olduğunu kısa ve su gibi bulanık sözlerle anlatır."),
    ("Kaya Eli", 3, TAS, "bir nefes", "30 adım", "el ve bir çakıl taşı", "bir dakika, odak ister", (USTA,),
     "Yerden taştan koca bir el yükselir. El bir yaratığı kavrayıp yerinde tutabilir, bir kapıyı itebilir ya da bir kayayı kaldırabilir; taş olmayan yerde el ufalanır."),
    ("Dokuz Gölge", 5, GOLGE, "iki nefes", "kendin", "söz ve dokuz siyah iplik", "bir dakika", (DOKUYUCU,),
     "Çevrende senin gibi görünen dokuz gölge belirir ve her hareketini taklit eder. Sana saldıran önce hangisinin gerçek olduğunu tutturmalıdır; vurulan gölge duman olup kaybolur."),
    ("Güneş Mızrağı", 5, ISIK, "bir nefes", "60 adım", "söz ve altın bir yüzük", "anlık", (BEKCI,),
     "Parmağından çıkan ışıklı bir mızrak düz bir çizgi boyunca uçar. Çizgideki her yaratık yanar ve bir nefes boyunca göremez; gölge yaratıkları ise iki kat yara alır."),
    ("Ağaçlar Arası Yol", 4, KOK, "bir nefes", "dokunuş", "el ve canlı bir ağaç", "anlık", (EBE, YOLCU),
     "Bir ağacın gövdesine girip bir gün yolu içindeki aynı cinsten başka bir ağaçtan çıkarsın. Hangi ağacı seçeceğini bilmezsen orman seni en yaşlısına götürür."),
    ("Korku Perdesi", 3, DUS, "bir nefes", "40 adım", "söz ve bir kuş kemiği", "bir dakika, odak ister", (GEZGIN, DOKUYUCU),
     "Seçtiğin yerdeki yaratıklar en büyük korkularını karşılarında görür. Direnemeyen senden uzağa kaçar ve büyü bitene dek geri dönmeye cesaret edemez."),
    ("Yalnız Kemik", 5, KEMIK, "bir dakika", "dokunuş", "söz ve ölünün kendi kemiği", "bir saat", (KARDES,),
     "Bir ölünün kemiğine dokunarak ona beş soru sorarsın. Ölü yalnızca yaşarken bildiklerini anlatır ve sözleri soğuk, kısa ve çoğu zaman kırgındır."),
    ("Burç Kalkanı", 3, YILDIZ, "tepki olarak", "kendin", "söz", "bir nefes", (KATIP,),
     "Sana bir saldırı yöneldiğinde önünde yıldız haritası gibi parlayan bir kalkan açılır. Saldırı kalkana çarpar ve çoğu zaman hiç işlemez.",
     "Kalkan bir gecede üç kez açılabilir, sonra yıldızlar dinlenir."),
    ("Kılıç Kıran Ses", 4, DEMIR, "bir nefes", "20 adım", "söz ve çatlak bir çan", "anlık", (OZAN,),
     "Yüksek, çatlak bir nota söylersin. Görebildiğin bir metal silah ya da zırh parçası çatlar; büyülü olanlar titrer ama kırılmaz."),
    ("Eskimiş Kapı", 2, KUM, "bir dakika", "dokunuş", "el ve bir tutam pas", "anlık", (FALCI, USTA),
     "Dokunduğun tahta ya da demir yüz yıl eskir. Kapılar çürür, menteşeler kopar, halatlar ufalanır; taş ve büyülü eşyalar ise yalnızca tozlanır."),
    ("Rüzgâr Seddi", 3, RUZGAR, "bir nefes", "30 adım", "söz ve el", "on dakika, odak ister", (RUZGARCI, YOLCU),
     "Seçtiğin yerde uğuldayan bir rüzgâr duvarı yükselir. Oklar ve taşlar duvarda savrulur, duman ve sis içinden geçemez; yürüyenler ise güçlükle ilerler."),
    ("Isı Emici", 1, KUL, "bir nefes", "dokunuş", "söz ve bir kömür parçası", "bir saat", (RAHIP, ATES),
     "Dokunduğun kişi soğuğu ve sıcağı yarı yarıya hisseder. Kar fırtınasında üşümez, çölde bayılmaz; yanığı ve donu yarısı kadar alır."),
    ("Kıyı Cadısının Ağı", 2, SU, "bir nefes", "30 adım", "söz ve bir balık ağı", "bir dakika", (CADI,),
     "Islak, parlak bir ağ seçtiğin yerin üstüne atılır. Ağın altındakiler ayaklarını kurtarana dek bulundukları yere yapışır; ağ kuruduğunda kendiliğinden dağılır."),
    ("Taştan Yol", 2, TAS, "bir dakika", "100 adım", "el ve bir parça kaldırım", "bir gün", (USTA, YOLCU),
     "Çamurun, bataklığın ya da karın üstünde düz bir taş yol belirir. Yol bir araba genişliğindedir ve gün bitince toprağa gömülür."),
    ("Gece Gözü", 0, GOLGE, "bir nefes", "dokunuş", "söz", "bir saat", (DOKUYUCU, YOLCU),
     "Dokunduğun kişi karanlıkta gri renklerle, ama açıkça görür. Çok parlak bir ışık, büyüyü bir göz kırpmasıyla bozar."),
    ("Kutsal Halka", 4, ISIK, "bir dakika", "kendin, çevrende 10 adım", "söz ve bir avuç tuz", "bir saat", (BEKCI, RAHIP),
     "Tuzla çizdiğin halka ışıklı bir duvar olur. Ölüler, gölgeler ve düşten gelen yaratıklar halkayı geçemez ve onun içine büyü gönderemez."),
    ("Sarmaşık Bağ", 1, KOK, "bir nefes", "30 adım", "el ve bir sarmaşık dalı", "bir dakika, odak ister", (EBE,),
     "Yerden fışkıran sarmaşıklar seçtiğin bir yaratığın bacaklarına dolanır. Güçlü olanlar onları koparır; zayıflar yere serilir ve kalkmak için bir nefes harcar."),
    ("Unutkanlık Perisi", 2, DUS, "bir nefes", "10 adım", "söz ve bir tüy", "anlık", (GEZGIN, ATES),
     "Kulağına üflediğin kişi son on nefeste olanları unutur. Seni gördüyse görmemiş olur; bir şey duyduysa yalnızca bir uğultu hatırlar."),
    ("Çürümenin Soluğu", 2, KEMIK, "bir nefes", "10 adım", "söz ve kuru bir yaprak", "anlık", (KARDES,),
     "Ağzından çıkan gri bir soluk önündeki bitkileri kurutur ve canlıları öksürtür. Soluğu çeken kişi bir süre zayıf düşer ve silahını ağır bulur."),
    ("Doğum Yıldızı", 1, YILDIZ, "on dakika", "dokunuş", "söz ve kişinin doğum gecesi", "anlık", (KATIP, FALCI),
     "Dokunduğun kişinin doğum yıldızını okursun. Ona yakın bir tehlikeyi, ya da bir ay içinde karşısına çıkacak önemli bir kapıyı, tek bir cümleyle öğrenirsin."),
    ("Çekiç Vuruşu", 3, DEMIR, "bir nefes", "dokunuş", "söz ve bir çekiç", "anlık", (OZAN, USTA),
     "Elindeki çekiç bir örs gibi yankılanır. Vurduğun yaratık geri savrulur ve bir nefes boyunca kulakları çınlar; vurduğun kapı menteşesinden çıkar."),
    ("Kumun Hatırası", 1, KUM, "bir dakika", "kendin, çevrende 20 adım", "söz ve bir tutam kum", "anlık", (FALCI, YOLCU),
     "Kumu havaya serpersin ve kum, son bir saat içinde buradan geçenlerin ayak izlerini havada çizer. İzler soluk ama açıktır; kaç kişi olduklarını ve nereye gittiklerini gösterir."),
    ("Bulut Binek", 5, RUZGAR, "on dakika", "dokunuş", "söz ve bir yay kirişi", "sekiz saat", (RUZGARCI,),
     "Bir bulut yere iner ve üstüne dört kişiyi alır. Bulut saatte bir günlük yürüyüş kadar yol alır; yağmurda ağırlaşır ve alçalır."),
    ("Cehennem Kıvılcımı", 0, KUL, "bir nefes", "20 adım", "söz ve el", "anlık", (RAHIP, ATES),
     "Parmağından sıçrayan bir kıvılcım seçtiğin bir hedefe çarpar. Hafif bir yanık bırakır ve kuru otu, çırayı ya da fitili hemen tutuşturur."),
    ("Derinlerin Nefesi", 2, SU, "bir nefes", "dokunuş", "söz ve bir deniz kabuğu", "bir saat", (CADI, YOLCU),
     "Dokunduğun kişi bir saat boyunca suyun altında da nefes alır. Derin suyun soğuğu ona işlemez ve karanlıkta su altındakileri seçer."),
    ("Yer Sarsıntısı", 6, TAS, "üç nefes", "100 adım", "söz, el ve yere vurulan bir asa", "bir dakika, odak ister", (USTA,),
     "Seçtiğin yerin altında toprak uyanır ve kırk adımlık bir daire sarsılır. Ayakta duranlar düşer, yapılar çatlar, yarıklar açılıp kapanır.",
     "Sarsıntı sürdükçe daire içinde büyü yapmak güçleşir."),
    ("Başkasının Gölgesi", 3, GOLGE, "bir nefes", "20 adım", "söz ve kişinin gölgesine basmak", "on dakika", (DOKUYUCU,),
     "Bir kişinin gölgesine basar ve onu kendine bağlarsın. Sen yürüdükçe onun gölgesi de seni izler; kişi kendi gölgesinden uzaklaşamaz ve yürüyüşü yarıya iner."),
    ("Işığın Sözü", 0, ISIK, "bir nefes", "dokunuş", "söz", "bir saat", (BEKCI, ATES),
     "Dokunduğun bir nesne on adımı aydınlatan yumuşak bir ışıkla parlar. Işığı bir sözle söndürüp yeniden yakabilirsin."),
    ("Mantar Çemberi", 3, KOK, "on dakika", "kendin, çevrende 10 adım", "el ve bir avuç mantar", "sekiz saat", (EBE, GEZGIN),
     "Çevrende mantarlardan bir çember biter. Çemberin içinde uyuyanları dışarıdan kimse bulamaz; yaklaşanlar yönlerini şaşırır ve dönüp gider."),
    ("Hayal Ziyafeti", 1, DUS, "bir dakika", "10 adım", "söz ve bir kırıntı ekmek", "bir saat", (GEZGIN, OZAN),
     "Boş bir masanın üstünde dumanı tüten yemekler belirir. Kokusu ve tadı gerçektir ama karın doyurmaz; onu yiyen bir saat boyunca mutlu ve dalgın olur."),
    ("Hortlak Kovan", 3, KEMIK, "bir nefes", "30 adım", "söz ve bir kemik düdük", "anlık", (KARDES, BEKCI),
     "Kemik düdüğü öttürürsün. Yakındaki yürüyen ölüler ve hortlaklar senden uzaklaşır; zayıf olanlar toz olup dağılır."),
    ("Yıldız Yolu", 7, YILDIZ, "bir dakika", "kendin ve 8 yol arkadaşı", "söz, el ve yıldız haritası çizilmiş bir deri", "anlık", (KATIP,),
     "Sen ve yanındakiler yıldızların ışığına karışır ve bir gecede gidilebilecek her yere varırsınız. Varış yerini gökte bir kez görmüş olman gerekir.",
     "Gündüz okunursa yolculuk ancak akşam yıldızı doğduğunda başlar."),
    ("Demir Kök", 2, DEMIR, "bir nefes", "kendin", "söz ve bir demir halka", "bir dakika", (OZAN, YOLCU),
     "Ayaklarından yere demir kökler salarsın. Bir dakika boyunca itilemez, çekilemez, devrilemezsin; kökleri sökmek için bir nefesini harcarsın."),
    ("Tekrar Edilen An", 5, KUM, "tepki olarak", "30 adım", "söz ve iki kum tanesi", "anlık", (FALCI,),
     "Görebildiğin bir yaratık bir şey yaptığında o anı geri alırsın: yaratık aynı nefesi yeniden yaşar ve başka bir şey seçebilir. Kendi yaptığını geri almak için bu büyü işe yaramaz."),
    ("Dönen Rüzgâr", 2, RUZGAR, "bir nefes", "kendin, çevrende 5 adım", "söz ve el", "bir dakika", (RUZGARCI,),
     "Çevrende dönen bir rüzgâr kuşağı belirir. Sana atılan oklar yön değiştirir ve yakındaki yaratıklar ileri adım atmakta zorlanır."),
    ("Küllerden Dönüş", 7, KUL, "bir saat", "dokunuş", "söz, el ve ölünün yakılmış külü", "kalıcı", (RAHIP,),
     "Bir ölünün küllerinden bedenini yeniden yaparsın. Ölü bir yıldan uzun süre önce yanmamışsa ve kendisi dönmek isterse, zayıf ama yaşar halde kalkar.",
     "Bu büyüyü okuyanın saçı bir tutam beyazlar."),
    ("Kabarma", 4, SU, "on dakika", "bir göl ya da koy", "söz ve bir kova deniz suyu", "bir saat", (CADI,),
     "Seçtiğin suyun seviyesi bir adam boyu yükselir ya da alçalır. Gemiler karaya oturur, batıklar görünür, taşan su yolları keser."),
    ("Kristal Deri", 4, TAS, "bir nefes", "dokunuş", "söz ve bir kuvars kristali", "on dakika", (USTA, BEKCI),
     "Dokunduğun kişinin derisi ince bir kristal gibi parlar. Okların ve kılıçların yarası yarıya iner; ama çekiç gibi ağır vuruşlar onu daha kolay çatlatır."),
    ("Gölgeyle Konuşma", 2, GOLGE, "bir dakika", "dokunuş", "söz ve bir mum", "on dakika", (DOKUYUCU, KATIP),
     "Bir kişinin gölgesine sorular sorarsın. Gölge, sahibinin bugün nerelerde dolaştığını bilir ama ne düşündüğünü bilmez; yanıtları kısa ve çoğu zaman alaycıdır."),
    ("Kör Edici Parıltı", 1, ISIK, "bir nefes", "20 adım", "el ve cilalı bir bakır", "anlık", (BEKCI, YOLCU),
     "Avucundan patlayan bir ışık seçtiğin bir yaratığın gözünü alır. Yaratık bir nefes boyunca hiçbir şey göremez."),
    ("Bin Yaprak Perdesi", 2, KOK, "bir nefes", "kendin, çevrende 15 adım", "el ve bir avuç kuru yaprak", "bir dakika", (EBE, RUZGARCI),
     "Çevrende yaprakların döndüğü bir bulut oluşur. Bulutun içinde kalanlar zor görülür ve okla vurulmaları neredeyse imkânsızdır."),
    ("Sahte Anı", 5, DUS, "on dakika", "dokunuş", "söz ve uyuyan bir kişi", "kalıcı", (GEZGIN,),
     "Uyuyan bir kişiye kısa bir anı eklersin: bir konuşma, bir yolculuk, bir söz. Uyandığında anıyı gerçek bilir; ama anı, kendi bildikleriyle çelişiyorsa bir gün içinde solar."),
    ("Ölü Gözü", 4, KEMIK, "bir dakika", "bir gün yolu", "söz ve bir kafatası", "on dakika, odak ister", (KARDES,),
     "Yakın bir mezarlıktaki bir kafatasının gözleriyle görürsün. Mezarlığa gelen gideni, oradan kaçanları ve toprağı kazanları izlersin."),
    ("Yıldız Kayması", 2, YILDIZ, "bir nefes", "60 adım", "söz ve el", "anlık", (KATIP, ATES),
     "Gökten üç küçük yıldız kayar ve seçtiğin hedeflere çarpar. Her biri hafif bir yanık bırakır ve hiçbir zaman ıskalamaz; kapalı yerde yıldızlar tavandan süzülerek gelir."),
    ("Paslı Dil", 1, DEMIR, "bir nefes", "10 adım", "söz ve paslı bir çivi", "on dakika", (OZAN,),
     "Seçtiğin kişinin konuşması paslı bir menteşe gibi gıcırdar. Söyledikleri anlaşılır ama kimse ona inanmaz ve hiçbir söz isteyen büyüyü düzgün okuyamaz."),
    ("Yaşlanmış Tohum", 0, KUM, "bir dakika", "dokunuş", "el ve bir tohum", "anlık", (FALCI, EBE),
     "Avucundaki tohum bir mevsimde büyüyeceği kadar büyür: filiz verir, çiçek açar ya da meyve verir. Toprak yoksa bitki bir gün içinde kurur."),
    ("Kasırganın Gözü", 7, RUZGAR, "üç nefes", "200 adım", "söz, el ve fırtınada toplanmış yağmur", "on dakika, odak ister", (RUZGARCI,),
     "Seçtiğin yerde gökyüzüne kadar uzanan bir kasırga doğar. Kasırganın içine düşenler savrulup yere çarpar; sen ise onun sessiz gözünde dururken kasırgayı adım adım yürütebilirsin."),
    ("Kor Kalp", 5, KUL, "bir nefes", "kendin", "söz ve bir kor", "bir dakika", (RAHIP,),
     "Göğsünde bir kor yanar ve bedenini sarar. Sana dokunan ya da vuran yanar; ateş sana yara vermez, su ise sana değdiği anda buhar olur."),
    ("Sisli Sahil", 1, SU, "bir nefes", "60 adım", "söz ve bir ıslak tüy", "bir saat", (CADI, DOKUYUCU),
     "Seçtiğin yerde yirmi adımlık kalın bir sis yükselir. İçindekiler ancak kol boyu görür; kuvvetli bir rüzgâr sisi bir nefeste dağıtır."),
    ("Heykel Uykusu", 6, TAS, "iki nefes", "30 adım", "söz ve bir heykel kırığı", "kalıcı, bozulana dek", (USTA,),
     "Seçtiğin yaratık ağır ağır taşa dönüşür. İlk nefeste ayakları, ikincisinde bedeni taşlaşır; direnirse büyü yalnızca adımlarını ağırlaştırır.",
     "Taşlaşan kişi bir ışık bekçisinin ya da ustanın eliyle geri çözülebilir."),
]


def validate_field(index, name, field):
    problems = []
    if not field:
        problems.append("is empty")
    for bad, why in (('"', "holds a double quote"), ("--", 'holds "--"'), ("\\", "holds a backslash"),
                     ("\n", "holds a line break"), ("\r", "holds a carriage return")):
        if bad in field:
            problems.append(why)
    if field.startswith("-") or field.endswith("-"):
        problems.append('begins or ends with "-" (it would join the separator)')
    return [f'spell {index + 1} ({name}), field: {p}' for p in problems]


def records():
    out = []
    problems = []
    for i, spell in enumerate(SPELLS):
        name, level, school, casting, reach, needs, duration, who, *paragraphs = spell
        fields = [name, rank(level), school, "Okuma: " + casting, "Erim: " + reach, "Gerekenler: " + needs,
                  None, "Süre: " + duration, learners(*who)]
        for k, f in enumerate(fields):
            if f is not None:
                problems += validate_field(i, name, f)
        if not 1 <= len(who) <= 2:
            problems.append(f"spell {i + 1} ({name}) names {len(who)} learners; one or two fit the card")
        for p in paragraphs:
            problems += validate_field(i, name, p)
        # Field 7: the description; a blank line (two backslash-n) between paragraphs.
        fields[6] = "\\n\\n".join(paragraphs)
        if len(fields) != 9:
            problems.append(f"spell {i + 1} ({name}) has {len(fields)} fields")
        out.append("--".join(fields))
    names = [s[0] for s in SPELLS]
    for n in set(names):
        if names.count(n) > 1:
            problems.append(f"the name {n} is used twice")
    return out, problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default="resources/spells/turkcekarisik.txt")
    args = parser.parse_args()
    recs, problems = records()
    if problems:
        print("\n".join(problems), file=sys.stderr)
        return 1
    # One record per line; the comma after the closing quote separates records, so the last has none.
    text = ",\n".join(f'"{r}"' for r in recs) + "\n"
    path = pathlib.Path(args.out)
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(text, encoding="utf-8", newline="\n")
    print(f"{len(recs)} spells written to {path}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
