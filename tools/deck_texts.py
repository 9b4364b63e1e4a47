"""Card texts of the packaged decks, in every language the language file offers.

Written for this project.  Each picture card's text is "Title: what happens"
(the deck screen cuts the title at the first ":"); each playing card's text
is a short meaning made of the rank's sense and the suit's domain.  The
language keys are the language names of the language file.
"""

LANGUAGES = ["english", "turkish", "german", "french", "spanish", "portuguese"]

# ---------------------------------------------------------------- picture deck
# name -> {language: text}; the name is the card picture's file name.
PICTURE_CARDS = {
    "lantern": {
        "english": "Lantern: A steady light walks ahead of you. Ask the game master one question about the road ahead; the answer is true.",
        "turkish": "Fener: Önünde sabit bir ışık yürür. Oyun yöneticisine önündeki yol hakkında bir soru sor; alacağın cevap doğrudur.",
        "german": "Laterne: Ein ruhiges Licht geht dir voraus. Stelle der Spielleitung eine Frage über den Weg, der vor dir liegt; die Antwort ist wahr.",
        "french": "Lanterne : Une lumière paisible marche devant vous. Posez au meneur de jeu une question sur la route qui vous attend ; la réponse sera vraie.",
        "spanish": "Farol: Una luz firme camina delante de ti. Hazle al director de juego una pregunta sobre el camino que te espera; la respuesta será cierta.",
        "portuguese": "Lanterna: Uma luz firme caminha à sua frente. Faça ao mestre do jogo uma pergunta sobre o caminho adiante; a resposta será verdadeira.",
    },
    "anchor": {
        "english": "Anchor: Your feet hold fast. The next time a blow, a wave or a spell would throw you down or push you away, you stay where you stand.",
        "turkish": "Çapa: Ayakların yere sağlam basar. Bir dahaki sefere bir darbe, bir dalga ya da bir büyü seni yere serecek ya da uzağa itecek olursa, durduğun yerde kalırsın.",
        "german": "Anker: Deine Füße stehen fest. Wenn dich das nächste Mal ein Schlag, eine Welle oder ein Zauber umwerfen oder fortstoßen würde, bleibst du, wo du stehst.",
        "french": "Ancre : Vos pieds tiennent bon. La prochaine fois qu'un coup, une vague ou un sort devrait vous renverser ou vous repousser, vous restez où vous êtes.",
        "spanish": "Ancla: Tus pies se mantienen firmes. La próxima vez que un golpe, una ola o un hechizo fuera a derribarte o a empujarte, te quedas donde estás.",
        "portuguese": "Âncora: Seus pés se mantêm firmes. Na próxima vez que um golpe, uma onda ou um feitiço for derrubar você ou empurrá-lo para longe, você fica onde está.",
    },
    "hourglass": {
        "english": "Hourglass: Time bends once for you. Before this session ends, you may take back one action of yours and choose again.",
        "turkish": "Kum saati: Zaman senin için bir kez bükülür. Bu oturum bitmeden, yaptığın bir eylemi geri alıp yeniden seçebilirsin.",
        "german": "Sanduhr: Die Zeit beugt sich einmal für dich. Bevor diese Sitzung endet, darfst du eine deiner Handlungen zurücknehmen und neu wählen.",
        "french": "Sablier : Le temps se plie une fois pour vous. Avant la fin de cette séance, vous pouvez annuler une de vos actions et choisir à nouveau.",
        "spanish": "Reloj de arena: El tiempo se dobla una vez por ti. Antes de que termine esta sesión, puedes deshacer una de tus acciones y elegir de nuevo.",
        "portuguese": "Ampulheta: O tempo se curva uma vez por você. Antes que esta sessão termine, você pode desfazer uma de suas ações e escolher de novo.",
    },
    "feather": {
        "english": "Feather: You feel as light as air. The next fall you take does you no harm, however deep it is.",
        "turkish": "Tüy: Kendini hava kadar hafif hissedersin. Bir sonraki düşüşün, ne kadar derin olursa olsun, sana hiç zarar vermez.",
        "german": "Feder: Du fühlst dich leicht wie Luft. Dein nächster Sturz schadet dir nicht, wie tief er auch sein mag.",
        "french": "Plume : Vous vous sentez léger comme l'air. Votre prochaine chute ne vous fait aucun mal, quelle que soit sa hauteur.",
        "spanish": "Pluma: Te sientes ligero como el aire. Tu próxima caída no te hace ningún daño, por profunda que sea.",
        "portuguese": "Pena: Você se sente leve como o ar. Sua próxima queda não lhe causa dano algum, por mais alta que seja.",
    },
    "mirror": {
        "english": "Mirror: Your reflection steps out of the glass and wants your place. Beat it in a contest of your best skill, or that skill fails you until you next sleep.",
        "turkish": "Ayna: Yansıman camdan dışarı çıkar ve yerini ister. En iyi becerinle onu bir yarışmada yen; yenemezsen o beceri bir dahaki uykuna kadar seni yarı yolda bırakır.",
        "german": "Spiegel: Dein Spiegelbild tritt aus dem Glas und will deinen Platz. Besiege es in einem Wettstreit deiner besten Fertigkeit, sonst lässt dich diese Fertigkeit im Stich, bis du das nächste Mal schläfst.",
        "french": "Miroir : Votre reflet sort de la glace et veut prendre votre place. Battez-le dans une épreuve de votre meilleure compétence, sinon celle-ci vous fait défaut jusqu'à votre prochaine nuit de sommeil.",
        "spanish": "Espejo: Tu reflejo sale del cristal y quiere tu lugar. Véncelo en una prueba de tu mejor habilidad o esa habilidad te fallará hasta que vuelvas a dormir.",
        "portuguese": "Espelho: Seu reflexo sai do vidro e quer o seu lugar. Vença-o numa disputa da sua melhor habilidade, ou essa habilidade vai falhar até você dormir de novo.",
    },
    "compass": {
        "english": "Compass: North is always clear to you. You cannot get lost, and in the next place you explore you find one hidden path.",
        "turkish": "Pusula: Kuzey sana her zaman açıktır. Yolunu kaybedemezsin ve keşfettiğin bir sonraki yerde gizli bir yol bulursun.",
        "german": "Kompass: Du weißt stets, wo Norden liegt. Du kannst dich nicht verirren, und am nächsten Ort, den du erkundest, findest du einen verborgenen Pfad.",
        "french": "Boussole : Vous savez toujours où est le nord. Vous ne pouvez pas vous perdre, et dans le prochain lieu que vous explorez, vous trouvez un passage caché.",
        "spanish": "Brújula: Siempre sabes dónde está el norte. No puedes perderte, y en el próximo lugar que explores encontrarás un camino oculto.",
        "portuguese": "Bússola: Você sempre sabe onde fica o norte. Não consegue se perder e, no próximo lugar que explorar, encontra uma passagem escondida.",
    },
    "bell": {
        "english": "Bell: A clear ring carries far. A friend you lost touch with turns up soon, bringing news you need.",
        "turkish": "Çan: Berrak bir ses uzaklara yayılır. Uzun zamandır haber alamadığın bir dost yakında çıkagelir ve ihtiyacın olan haberleri getirir.",
        "german": "Glocke: Ein heller Klang trägt weit. Ein Freund, von dem du lange nichts gehört hast, taucht bald auf und bringt Neuigkeiten, die du brauchst.",
        "french": "Cloche : Un son clair porte au loin. Un ami perdu de vue réapparaît bientôt, porteur de nouvelles dont vous avez besoin.",
        "spanish": "Campana: Un tañido claro llega lejos. Un amigo del que no sabías nada aparece pronto con noticias que necesitas.",
        "portuguese": "Sino: Um toque claro chega longe. Um amigo de quem você não tinha notícias aparece em breve, trazendo novidades de que você precisa.",
    },
    "seed": {
        "english": "Seed: A small kindness takes root. The next stranger you help comes back when you need help most.",
        "turkish": "Tohum: Küçük bir iyilik kök salar. Yardım ettiğin bir sonraki yabancı, yardıma en çok ihtiyaç duyduğun anda geri döner.",
        "german": "Samen: Eine kleine Freundlichkeit schlägt Wurzeln. Der nächste Fremde, dem du hilfst, kehrt zurück, wenn du Hilfe am dringendsten brauchst.",
        "french": "Graine : Une petite bonté prend racine. Le prochain inconnu que vous aidez reviendra quand vous aurez le plus besoin d'aide.",
        "spanish": "Semilla: Una pequeña bondad echa raíces. El próximo desconocido al que ayudes volverá cuando más necesites ayuda.",
        "portuguese": "Semente: Uma pequena gentileza cria raízes. O próximo desconhecido que você ajudar voltará quando você mais precisar de ajuda.",
    },
    "wave": {
        "english": "Wave: A sudden tide rushes out from you. Everyone close by is pushed back, and loose things around you are scattered.",
        "turkish": "Dalga: Senden ani bir gelgit yayılır. Yakındaki herkes geri itilir, etrafındaki sabitlenmemiş eşyalar savrulur.",
        "german": "Welle: Eine plötzliche Flut strömt von dir aus. Alle in deiner Nähe werden zurückgedrängt, und lose Dinge um dich herum fliegen davon.",
        "french": "Vague : Une marée soudaine jaillit de vous. Tous ceux qui sont proches sont repoussés, et les objets non fixés autour de vous sont dispersés.",
        "spanish": "Ola: Una marea repentina brota de ti. Todos los que están cerca son empujados hacia atrás y las cosas sueltas a tu alrededor salen despedidas.",
        "portuguese": "Onda: Uma maré repentina jorra de você. Todos por perto são empurrados para trás, e as coisas soltas ao seu redor se espalham.",
    },
    "ladder": {
        "english": "Ladder: A way up appears. Your next attempt to climb, to rise in rank or to win someone's favour succeeds without a roll.",
        "turkish": "Merdiven: Yukarı çıkan bir yol belirir. Tırmanmak, rütbe atlamak ya da birinin gözüne girmek için yapacağın bir sonraki girişim zar atmadan başarılı olur.",
        "german": "Leiter: Ein Weg nach oben zeigt sich. Dein nächster Versuch, zu klettern, im Rang aufzusteigen oder jemandes Gunst zu gewinnen, gelingt ohne Wurf.",
        "french": "Échelle : Un chemin vers le haut apparaît. Votre prochaine tentative pour grimper, monter en grade ou gagner les faveurs de quelqu'un réussit sans lancer de dé.",
        "spanish": "Escalera: Aparece un camino hacia arriba. Tu próximo intento de trepar, ascender de rango o ganarte el favor de alguien tiene éxito sin tirar los dados.",
        "portuguese": "Escada: Surge um caminho para cima. Sua próxima tentativa de escalar, subir de posição ou conquistar a simpatia de alguém dá certo sem rolar dados.",
    },
    "chain": {
        "english": "Chain: An old debt binds you. Someone you owe comes to collect, and you cannot refuse their first request.",
        "turkish": "Zincir: Eski bir borç seni bağlar. Borçlu olduğun biri alacağını istemeye gelir ve onun ilk isteğini geri çeviremezsin.",
        "german": "Kette: Eine alte Schuld bindet dich. Jemand, dem du etwas schuldest, kommt, um sie einzufordern, und du kannst seine erste Bitte nicht abschlagen.",
        "french": "Chaîne : Une vieille dette vous lie. Quelqu'un à qui vous devez quelque chose vient réclamer son dû, et vous ne pouvez pas refuser sa première demande.",
        "spanish": "Cadena: Una vieja deuda te ata. Alguien a quien le debes viene a cobrar, y no puedes negarte a su primera petición.",
        "portuguese": "Corrente: Uma velha dívida prende você. Alguém a quem você deve vem cobrar, e você não pode recusar o primeiro pedido dessa pessoa.",
    },
    "candle": {
        "english": "Candle: A small flame burns for you alone. For the next hour nothing can frighten you.",
        "turkish": "Mum: Küçük bir alev yalnızca senin için yanar. Önümüzdeki bir saat boyunca hiçbir şey seni korkutamaz.",
        "german": "Kerze: Eine kleine Flamme brennt nur für dich. In der nächsten Stunde kann dir nichts Angst machen.",
        "french": "Bougie : Une petite flamme brûle pour vous seul. Pendant l'heure qui vient, rien ne peut vous effrayer.",
        "spanish": "Vela: Una pequeña llama arde solo para ti. Durante la próxima hora nada puede asustarte.",
        "portuguese": "Vela: Uma pequena chama arde só para você. Durante a próxima hora, nada consegue assustar você.",
    },
    "door": {
        "english": "Door: A door that was not there before swings open. Step through now, or it closes for good and keeps its secret.",
        "turkish": "Kapı: Daha önce orada olmayan bir kapı ardına kadar açılır. Hemen içinden geç; yoksa sonsuza dek kapanır ve sırrını saklar.",
        "german": "Tür: Eine Tür, die vorher nicht da war, schwingt auf. Tritt jetzt hindurch, sonst schließt sie sich für immer und behält ihr Geheimnis.",
        "french": "Porte : Une porte qui n'existait pas s'ouvre soudain. Franchissez-la maintenant, ou elle se referme pour toujours et garde son secret.",
        "spanish": "Puerta: Se abre una puerta que antes no estaba ahí. Crúzala ahora o se cerrará para siempre y guardará su secreto.",
        "portuguese": "Porta: Uma porta que não estava ali se abre. Atravesse-a agora, ou ela se fechará para sempre e guardará o seu segredo.",
    },
    "mountain": {
        "english": "Mountain: The strength of the hills fills you. Your health or stamina grows a little, and stays that way.",
        "turkish": "Dağ: Tepelerin gücü içini doldurur. Sağlığın ya da dayanıklılığın biraz artar ve hep öyle kalır.",
        "german": "Berg: Die Kraft der Hügel erfüllt dich. Deine Gesundheit oder Ausdauer wächst ein wenig und bleibt so.",
        "french": "Montagne : La force des collines vous emplit. Votre santé ou votre endurance augmente un peu, et pour de bon.",
        "spanish": "Montaña: La fuerza de las colinas te llena. Tu salud o tu resistencia aumentan un poco, y para siempre.",
        "portuguese": "Montanha: A força das colinas enche você. Sua saúde ou sua resistência aumenta um pouco, e para sempre.",
    },
    "knot": {
        "english": "Knot: Your plans tangle. Your next plan goes wrong in a way nobody expected, but the tangle opens a new chance.",
        "turkish": "Düğüm: Planların birbirine dolanır. Bir sonraki planın kimsenin beklemediği bir şekilde ters gider, ama bu karmaşa yeni bir fırsat doğurur.",
        "german": "Knoten: Deine Pläne verheddern sich. Dein nächster Plan geht auf eine Weise schief, mit der niemand gerechnet hat, doch das Durcheinander eröffnet eine neue Chance.",
        "french": "Nœud : Vos plans s'emmêlent. Votre prochain plan tourne mal d'une façon que personne n'avait prévue, mais ce désordre ouvre une nouvelle chance.",
        "spanish": "Nudo: Tus planes se enredan. Tu próximo plan sale mal de una forma que nadie esperaba, pero el enredo abre una nueva oportunidad.",
        "portuguese": "Nó: Seus planos se embaraçam. Seu próximo plano dá errado de um jeito que ninguém esperava, mas a confusão abre uma nova chance.",
    },
    "eye": {
        "english": "Eye: You see what is hidden. For the next hour invisible things and secret doors show themselves to you.",
        "turkish": "Göz: Gizli olanı görürsün. Önümüzdeki bir saat boyunca görünmez şeyler ve gizli kapılar kendilerini sana gösterir.",
        "german": "Auge: Du siehst, was verborgen ist. In der nächsten Stunde zeigen sich dir unsichtbare Dinge und geheime Türen.",
        "french": "Œil : Vous voyez ce qui est caché. Pendant l'heure qui vient, les choses invisibles et les portes secrètes se révèlent à vous.",
        "spanish": "Ojo: Ves lo que está oculto. Durante la próxima hora, las cosas invisibles y las puertas secretas se te muestran.",
        "portuguese": "Olho: Você vê o que está oculto. Durante a próxima hora, coisas invisíveis e portas secretas se revelam a você.",
    },
    "bridge": {
        "english": "Bridge: Two shores meet. An old quarrel between you and a rival ends, and the rival owes you one favour.",
        "turkish": "Köprü: İki yaka buluşur. Seninle bir rakibin arasındaki eski kavga sona erer ve rakibin sana bir iyilik borçlu kalır.",
        "german": "Brücke: Zwei Ufer finden zueinander. Ein alter Streit zwischen dir und einem Rivalen endet, und er schuldet dir einen Gefallen.",
        "french": "Pont : Deux rives se rejoignent. Une vieille querelle entre vous et un rival prend fin, et il vous doit une faveur.",
        "spanish": "Puente: Dos orillas se encuentran. Una vieja disputa entre tú y un rival termina, y él te debe un favor.",
        "portuguese": "Ponte: Duas margens se encontram. Uma velha briga entre você e um rival chega ao fim, e ele fica lhe devendo um favor.",
    },
    "lightning": {
        "english": "Lightning: A bolt strikes right beside you! You take a painful jolt, but for the next minute you act first in every round.",
        "turkish": "Yıldırım: Hemen yanına bir yıldırım düşer! Acı veren bir sarsıntı yaşarsın, ama sonraki bir dakika boyunca her turda ilk sen hareket edersin.",
        "german": "Blitz: Direkt neben dir schlägt ein Blitz ein! Du erleidest einen schmerzhaften Schlag, doch in der nächsten Minute bist du in jeder Runde als Erster am Zug.",
        "french": "Éclair : La foudre tombe juste à côté de vous ! Vous subissez une décharge douloureuse, mais pendant la minute qui suit, vous agissez en premier à chaque tour.",
        "spanish": "Rayo: ¡Un rayo cae justo a tu lado! Sufres una descarga dolorosa, pero durante el próximo minuto actúas primero en cada ronda.",
        "portuguese": "Raio: Um raio cai bem ao seu lado! Você leva um choque doloroso, mas durante o próximo minuto age primeiro em cada rodada.",
    },
    "boat": {
        "english": "Boat: Safe passage is offered. Your next journey across water or wild country takes half the time and brings no mishap.",
        "turkish": "Kayık: Sana güvenli bir geçiş sunulur. Sular ya da vahşi topraklar üzerinden yapacağın bir sonraki yolculuk yarı sürede ve aksiliksiz tamamlanır.",
        "german": "Boot: Dir wird sichere Überfahrt gewährt. Deine nächste Reise über Wasser oder durch wildes Land dauert nur halb so lange und verläuft ohne Zwischenfall.",
        "french": "Barque : Un passage sûr vous est offert. Votre prochain voyage sur l'eau ou à travers des terres sauvages prend deux fois moins de temps et se déroule sans incident.",
        "spanish": "Barca: Se te ofrece un paso seguro. Tu próximo viaje por el agua o por tierras salvajes dura la mitad y transcurre sin percances.",
        "portuguese": "Barco: Uma passagem segura lhe é oferecida. Sua próxima viagem pela água ou por terras selvagens leva metade do tempo e acontece sem contratempos.",
    },
    "leaf": {
        "english": "Leaf: The wind carries a secret to you. You learn one thing that an enemy wishes to keep hidden.",
        "turkish": "Yaprak: Rüzgâr sana bir sır taşır. Bir düşmanının saklamak istediği bir şeyi öğrenirsin.",
        "german": "Blatt: Der Wind trägt dir ein Geheimnis zu. Du erfährst eine Sache, die ein Feind verborgen halten möchte.",
        "french": "Feuille : Le vent vous apporte un secret. Vous apprenez une chose qu'un ennemi voudrait garder cachée.",
        "spanish": "Hoja: El viento te trae un secreto. Descubres algo que un enemigo quiere mantener oculto.",
        "portuguese": "Folha: O vento lhe traz um segredo. Você descobre algo que um inimigo quer manter escondido.",
    },
    "nest": {
        "english": "Nest: A safe home is found. You gain a small house or hideout in a place of your choice, and it is always there when you return.",
        "turkish": "Yuva: Güvenli bir yuva bulunur. Seçtiğin bir yerde küçük bir ev ya da sığınak edinirsin; döndüğünde hep orada olur.",
        "german": "Nest: Ein sicheres Zuhause ist gefunden. Du erhältst ein kleines Haus oder Versteck an einem Ort deiner Wahl, und es ist immer da, wenn du zurückkehrst.",
        "french": "Nid : Vous trouvez un foyer sûr. Vous obtenez une petite maison ou une cachette à l'endroit de votre choix, et elle vous attend toujours à votre retour.",
        "spanish": "Nido: Encuentras un hogar seguro. Obtienes una pequeña casa o un escondite en el lugar que elijas, y siempre está ahí cuando regresas.",
        "portuguese": "Ninho: Você encontra um lar seguro. Ganha uma pequena casa ou um esconderijo num lugar à sua escolha, e ele sempre está lá quando você volta.",
    },
    "spiral": {
        "english": "Spiral: Your head spins. You wander in circles for an hour, then come to your senses remembering one thing you had forgotten.",
        "turkish": "Sarmal: Başın döner. Bir saat boyunca daireler çizerek dolaşırsın, sonra kendine gelir ve unuttuğun bir şeyi hatırlarsın.",
        "german": "Spirale: Dir dreht sich der Kopf. Eine Stunde lang irrst du im Kreis, dann kommst du zu dir und erinnerst dich an etwas, das du vergessen hattest.",
        "french": "Spirale : La tête vous tourne. Vous errez en rond pendant une heure, puis vous reprenez vos esprits en vous souvenant d'une chose oubliée.",
        "spanish": "Espiral: La cabeza te da vueltas. Vagas en círculos durante una hora y luego vuelves en ti recordando algo que habías olvidado.",
        "portuguese": "Espiral: Sua cabeça gira. Você anda em círculos por uma hora e depois volta a si lembrando algo que tinha esquecido.",
    },
    "cloud": {
        "english": "Cloud: A grey mood settles on you. Until you next sleep, take one off each of your rolls, unless a friend cheers you up.",
        "turkish": "Bulut: Üzerine gri bir hüzün çöker. Bir dahaki uykuna kadar her zar sonucundan bir çıkar; bir dostun seni neşelendirirse bu son bulur.",
        "german": "Wolke: Eine graue Stimmung legt sich auf dich. Bis du das nächste Mal schläfst, ziehst du von jedem deiner Würfe eins ab, es sei denn, ein Freund muntert dich auf.",
        "french": "Nuage : Une humeur grise pèse sur vous. Jusqu'à votre prochaine nuit de sommeil, retirez un à chacun de vos jets, à moins qu'un ami ne vous remonte le moral.",
        "spanish": "Nube: Un humor gris se posa sobre ti. Hasta que vuelvas a dormir, resta uno a cada una de tus tiradas, salvo que un amigo te levante el ánimo.",
        "portuguese": "Nuvem: Um humor cinzento pesa sobre você. Até dormir de novo, subtraia um de cada uma das suas rolagens, a menos que um amigo anime você.",
    },
    "arrow": {
        "english": "Arrow: Your aim turns true. The next shot or throw you make cannot miss.",
        "turkish": "Ok: Nişanın şaşmaz olur. Yapacağın bir sonraki atış ya da fırlatış hedefini ıskalayamaz.",
        "german": "Pfeil: Dein Ziel wird sicher. Dein nächster Schuss oder Wurf kann nicht danebengehen.",
        "french": "Flèche : Votre visée devient infaillible. Votre prochain tir ou lancer ne peut pas manquer sa cible.",
        "spanish": "Flecha: Tu puntería se vuelve certera. Tu próximo disparo o lanzamiento no puede fallar.",
        "portuguese": "Flecha: Sua mira se torna certeira. Seu próximo disparo ou arremesso não pode errar.",
    },
}

# ---------------------------------------------------------------- playing cards
SUITS = ["hearts", "diamonds", "clubs", "spades"]
RANKS = ["ace", "2", "3", "4", "5", "6", "7", "8", "9", "10", "jack", "queen", "king"]
RANK_WORDS = {"2": "two", "3": "three", "4": "four", "5": "five", "6": "six", "7": "seven",
              "8": "eight", "9": "nine", "10": "ten"}

RANK_MEANINGS = {
    "english": ["A fresh start", "A meeting, or a choice between two", "Growth and good company",
                "Rest and firm footing", "A loss or a quarrel", "A journey or a gentle change",
                "A test of patience", "Quick steps and news", "A wish close to coming true",
                "A chapter comes to an end", "A young helper or a messenger", "A wise and caring person",
                "A person of power and authority"],
    "turkish": ["Yeni bir başlangıç", "Bir buluşma ya da iki yol arasında bir seçim", "Büyüme ve iyi bir birliktelik",
                "Dinlenme ve sağlam bir zemin", "Bir kayıp ya da bir kavga", "Bir yolculuk ya da yumuşak bir değişim",
                "Bir sabır sınavı", "Hızlı adımlar ve haberler", "Gerçekleşmek üzere olan bir dilek",
                "Bir dönemin sonu", "Genç bir yardımcı ya da bir haberci", "Bilge ve şefkatli biri",
                "Güç ve otorite sahibi biri"],
    "german": ["Ein Neuanfang", "Eine Begegnung oder eine Wahl zwischen zweien", "Wachstum und gute Gesellschaft",
               "Ruhe und fester Boden", "Ein Verlust oder ein Streit", "Eine Reise oder ein sanfter Wandel",
               "Eine Geduldsprobe", "Schnelle Schritte und Neuigkeiten", "Ein Wunsch kurz vor der Erfüllung",
               "Ein Kapitel geht zu Ende", "Ein junger Helfer oder ein Bote", "Ein weiser, fürsorglicher Mensch",
               "Ein Mensch mit Macht und Ansehen"],
    "french": ["Un nouveau départ", "Une rencontre, ou un choix entre deux voies", "Croissance et bonne compagnie",
               "Repos et terrain solide", "Une perte ou une querelle", "Un voyage ou un changement en douceur",
               "Une épreuve de patience", "Des pas rapides et des nouvelles", "Un vœu sur le point de se réaliser",
               "Un chapitre se termine", "Un jeune allié ou un messager", "Une personne sage et bienveillante",
               "Une personne de pouvoir et d'autorité"],
    "spanish": ["Un nuevo comienzo", "Un encuentro, o una elección entre dos caminos", "Crecimiento y buena compañía",
                "Descanso y tierra firme", "Una pérdida o una disputa", "Un viaje o un cambio suave",
                "Una prueba de paciencia", "Pasos rápidos y noticias", "Un deseo a punto de cumplirse",
                "Un capítulo llega a su fin", "Un joven ayudante o un mensajero", "Una persona sabia y afectuosa",
                "Una persona con poder y autoridad"],
    "portuguese": ["Um novo começo", "Um encontro, ou uma escolha entre dois caminhos", "Crescimento e boa companhia",
                   "Descanso e chão firme", "Uma perda ou uma briga", "Uma viagem ou uma mudança suave",
                   "Uma prova de paciência", "Passos rápidos e notícias", "Um desejo prestes a se realizar",
                   "Um capítulo chega ao fim", "Um jovem ajudante ou um mensageiro", "Uma pessoa sábia e carinhosa",
                   "Uma pessoa de poder e autoridade"],
}

SUIT_DOMAINS = {
    "english": ["love, friendship and feelings", "money, trade and luck", "work, effort and travel",
                "trouble, struggle and change"],
    "turkish": ["aşk, dostluk ve duygular", "para, ticaret ve şans", "iş, emek ve yolculuk",
                "dert, mücadele ve değişim"],
    "german": ["Liebe, Freundschaft und Gefühle", "Geld, Handel und Glück", "Arbeit, Mühe und Reisen",
               "Ärger, Kampf und Wandel"],
    "french": ["l'amour, l'amitié et les sentiments", "l'argent, le commerce et la chance",
               "le travail, l'effort et les voyages", "les ennuis, la lutte et le changement"],
    "spanish": ["el amor, la amistad y los sentimientos", "el dinero, el comercio y la suerte",
                "el trabajo, el esfuerzo y los viajes", "los problemas, la lucha y el cambio"],
    "portuguese": ["o amor, a amizade e os sentimentos", "o dinheiro, o comércio e a sorte",
                   "o trabalho, o esforço e as viagens", "os problemas, a luta e a mudança"],
}

JOKER_MEANINGS = {  # red, black
    "english": ["The wild card — luck turns your way when you least expect it.",
                "The wild card — a surprise upsets every plan."],
    "turkish": ["Joker — şans, hiç beklemediğin bir anda senden yana döner.",
                "Joker — bir sürpriz bütün planları altüst eder."],
    "german": ["Der Joker — das Glück wendet sich dir zu, wenn du es am wenigsten erwartest.",
               "Der Joker — eine Überraschung wirft alle Pläne über den Haufen."],
    "french": ["Le joker — la chance tourne en votre faveur quand vous vous y attendez le moins.",
               "Le joker — une surprise bouleverse tous les plans."],
    "spanish": ["El comodín — la suerte se pone de tu lado cuando menos lo esperas.",
                "El comodín — una sorpresa trastoca todos los planes."],
    "portuguese": ["O curinga — a sorte vira a seu favor quando você menos espera.",
                   "O curinga — uma surpresa vira todos os planos de cabeça para baixo."],
}


def playing_cards():
    """(picture name, English card name, {language: meaning}) of all 54 cards, in deck order."""
    out = []
    for si, suit in enumerate(SUITS):
        for ri, rank in enumerate(RANKS):
            word = RANK_WORDS.get(rank, rank)
            texts = {lang: f"{RANK_MEANINGS[lang][ri]} — {SUIT_DOMAINS[lang][si]}." for lang in LANGUAGES}
            out.append((f"{suit}_{rank}", f"{word} of {suit}", texts))
    for ji, colour in enumerate(["red", "black"]):
        out.append((f"joker_{colour}", f"{colour} joker", {lang: JOKER_MEANINGS[lang][ji] for lang in LANGUAGES}))
    return out
