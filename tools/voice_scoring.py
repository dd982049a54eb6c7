"""How closely what a listener heard matches the sentence the clips say.

Words are compared after spelling out what a listener cannot tell apart: homophones count as
the word said, and a unit followed by "teen" is the teen it makes ("four teen" is "fourteen").
Listeners that write as people do are read the same way: numbers written in digits are the
words the player says for them ("44" and "forty-four" are "forty four"), a sign is its word,
and "a hundred and four" is "one hundred four".
"""

import re

from collections import Counter
from dataclasses import dataclass, field

CLIP_WORDS = {
    "1.wav": "one", "2.wav": "two", "3.wav": "three", "4.wav": "four", "5.wav": "five",
    "6.wav": "six", "7.wav": "seven", "8.wav": "eight", "9.wav": "nine", "10.wav": "ten",
    "11.wav": "eleven", "12.wav": "twelve", "13.wav": "thirteen", "15.wav": "fifteen",
    "20.wav": "twenty", "30.wav": "thirty", "40.wav": "forty", "50.wav": "fifty",
    "60.wav": "sixty", "70.wav": "seventy", "80.wav": "eighty", "90.wav": "ninety",
    "teen.wav": "teen", "hundred.wav": "hundred",
    "plus.wav": "plus", "minus.wav": "minus", "multiplied by.wav": "multiplied by",
    "divided by.wav": "divided by", "is.wav": "is",
}

HOMOPHONES = {
    "to": "two", "too": "two", "for": "four", "fore": "four", "won": "one",
    "ate": "eight", "buy": "by", "bye": "by",
}

TEENS = {
    "three": "thirteen", "four": "fourteen", "five": "fifteen", "six": "sixteen",
    "seven": "seventeen", "eight": "eighteen", "nine": "nineteen",
}

UNITS = ["", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"]
BELOW_TWENTY = [*UNITS, "ten", "eleven", "twelve", "thirteen", "fourteen", "fifteen", "sixteen",
                "seventeen", "eighteen", "nineteen"]
TENS = ["", "", "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"]

SIGNS = {"+": "plus", "-": "minus", "−": "minus", "×": "multiplied by", "÷": "divided by",
         "=": "is"}
PUNCTUATION = re.compile(r"^[.,;:!?\"'()]+|[.,;:!?\"'()]+$")

NUMBERS = set(BELOW_TWENTY[1:]) | set(TENS[2:])

# Every word a sentence can hold, for a grammar that allows only these.
SENTENCE_WORDS = sorted(
    {word for words in CLIP_WORDS.values() for word in words.split()} | set(TEENS.values()))


def number_words(number):
    """The words of a whole number, up to the thousands, as one who says every digit's place."""
    words = []
    if number >= 1000:
        words += [*number_words(number // 1000), "thousand"]
        number %= 1000
    if number >= 100:
        words += [UNITS[number // 100], "hundred"]
        number %= 100
    if number >= 20:
        words += [TENS[number // 10], UNITS[number % 10]]
    else:
        words.append(BELOW_TWENTY[number])
    return [word for word in words if word] or ["zero"]


def written_words(word):
    """A word as written by a listener, made the words it says: digits spelled, signs named."""
    if word in SIGNS:
        return SIGNS[word].split()
    word = PUNCTUATION.sub("", word)
    # Between digits a hyphen is a minus sign ("23-10"); between words it joins ("forty-four").
    if len(sums := re.split(r"(?<=\d)-(?=\d)", word)) > 1:
        return [said for i, part in enumerate(sums)
                for said in ["minus"] * (i > 0) + written_words(part)]
    if re.fullmatch(r"\d{1,6}", word.replace(",", "")):
        return number_words(int(word.replace(",", "")))
    return [part for part in word.split("-") if part]


def normalise(words):
    """Lower case, fillers and punctuation dropped, numbers spelled, homophones and split teens
    made one spelling."""
    plain = []
    for word in words:
        word = word.lower()
        if word.startswith(("<", "[", "++")) or not word:
            continue
        for part in written_words(word.split("(")[0]):
            plain.append(HOMOPHONES.get(part, part))
    joined = []
    for i, word in enumerate(plain):
        after_hundred = bool(joined) and joined[-1] == "hundred"
        if word == "teen" and joined and joined[-1] in TEENS:
            joined[-1] = TEENS[joined[-1]]
        elif word == "and" and after_hundred and i + 1 < len(plain) and plain[i + 1] in NUMBERS:
            continue
        elif word == "a" and i + 1 < len(plain) and plain[i + 1] == "hundred":
            joined.append("one")
        else:
            joined.append(word)
    return joined


def spoken_words(clips):
    """The words a sentence of clips says, as a listener would write them."""
    return normalise(" ".join(CLIP_WORDS[clip] for clip in clips).split())


def align(said, heard):
    """The fewest edits from said to heard, as (said word or None, heard word or None) pairs
    for every word that differs."""
    rows, cols = len(said) + 1, len(heard) + 1
    cost = [[0] * cols for _ in range(rows)]
    for i in range(rows):
        cost[i][0] = i
    for j in range(cols):
        cost[0][j] = j
    for i in range(1, rows):
        for j in range(1, cols):
            cost[i][j] = min(cost[i - 1][j] + 1, cost[i][j - 1] + 1,
                             cost[i - 1][j - 1] + (said[i - 1] != heard[j - 1]))
    edits = []
    i, j = len(said), len(heard)
    while i > 0 or j > 0:
        if i > 0 and j > 0 and cost[i][j] == cost[i - 1][j - 1] + (said[i - 1] != heard[j - 1]):
            if said[i - 1] != heard[j - 1]:
                edits.append((said[i - 1], heard[j - 1]))
            i, j = i - 1, j - 1
        elif i > 0 and cost[i][j] == cost[i - 1][j] + 1:
            edits.append((said[i - 1], None))
            i -= 1
        else:
            edits.append((None, heard[j - 1]))
            j -= 1
    edits.reverse()
    return edits


@dataclass
class Score:
    sentences: int = 0
    exact: int = 0
    words: int = 0
    errors: int = 0
    confusions: Counter = field(default_factory=Counter)
    # Per word said: how often, and how often it was misheard or lost. A word heard where none
    # was said is no word's error; it shows among the confusions.
    said_counts: Counter = field(default_factory=Counter)
    misheard_counts: Counter = field(default_factory=Counter)

    def add(self, said, heard):
        said, heard = normalise(said), normalise(heard)
        edits = align(said, heard)
        self.sentences += 1
        self.exact += not edits
        self.words += len(said)
        self.errors += len(edits)
        self.confusions.update(edits)
        self.said_counts.update(said)
        self.misheard_counts.update(word for word, _ in edits if word is not None)

    @property
    def exact_share(self):
        return self.exact / self.sentences if self.sentences else 0.0

    @property
    def word_error_rate(self):
        return self.errors / self.words if self.words else 0.0

    def per_word(self):
        """(word, times misheard or lost, times said) for every word said, the worst share
        first."""
        rows = [(word, self.misheard_counts[word], said) for word, said in self.said_counts.items()]
        return sorted(rows, key=lambda row: (-row[1] / row[2], -row[1], row[0]))
