import unittest

from voice_scoring import Score, align, spoken_words


class SpokenWordsTest(unittest.TestCase):
    def test_a_unit_and_teen_make_one_word(self):
        clips = ["8.wav", "teen.wav", "multiplied by.wav", "1.wav", "is.wav", "8.wav", "teen.wav"]
        self.assertEqual(spoken_words(clips),
                         ["eighteen", "multiplied", "by", "one", "is", "eighteen"])

    def test_a_nought_answer_says_nothing_after_is(self):
        self.assertEqual(spoken_words(["7.wav", "minus.wav", "7.wav", "is.wav"]),
                         ["seven", "minus", "seven", "is"])


class ScoreTest(unittest.TestCase):
    SAID = "forty four divided by four is eleven"
    # Name, said, heard, whether the sentence counts as heard exactly, the confusions.
    cases = [
        ("heard as said", SAID, SAID, True, []),
        ("homophones", SAID, "forty for divided buy four is eleven", True, []),
        ("teen split in the saying", "nine teen plus one", "nineteen plus won", True, []),
        ("teen split in the hearing", "nineteen plus one", "nine teen plus one", True, []),
        ("a word misheard", SAID, "forty far divided by four is eleven", False, [("four", "far")]),
        ("a word added", SAID, SAID + " is", False, [(None, "is")]),
        ("a word lost", SAID, "forty divided by four is eleven", False, [("four", None)]),
        ("fillers ignored", SAID, "<s> forty four <sil> divided by four(2) is eleven </s>", True,
         []),
        ("digits and signs", SAID, "44 ÷ 4 = 11.", True, []),
        ("each digit group said", "eighty nine minus forty five is forty four",
         "80, 9, minus 40, 5, is 40, 4.", True, []),
        ("a hyphen between digits is minus", "twenty three minus ten is thirteen",
         "23-10 is 13.", True, []),
        ("hyphens and capitals", "forty four plus one is forty five",
         "Forty-four plus one is forty-five.", True, []),
        ("a hundred and", "one hundred four minus four is one hundred",
         "A hundred and four minus 4 is 100.", True, []),
        ("a number in digits misheard", SAID, "44 divided by 4 is 12.", False,
         [("eleven", "twelve")]),
        ("and kept where no number follows", "one hundred plus one is one hundred",
         "100 and plus 1 is 100 and", False, [(None, "and"), (None, "and")]),
    ]

    def test_cases(self):
        for name, said, heard, exact, edits in self.cases:
            with self.subTest(name):
                score = Score()
                score.add(said.split(), heard.split())
                self.assertEqual(score.exact, int(exact))
                self.assertEqual(list(score.confusions.elements()), edits)
                self.assertEqual(score.errors, len(edits))

    def test_word_error_rate_counts_every_edit_over_the_words_said(self):
        score = Score()
        score.add("one plus one is two".split(), "one plus one is two".split())
        score.add("two plus two is four".split(), "to plus is far".split())
        self.assertEqual(score.sentences, 2)
        self.assertEqual(score.exact, 1)
        self.assertAlmostEqual(score.word_error_rate, 2 / 10)
        self.assertEqual(score.confusions, {("two", None): 1, ("four", "far"): 1})

    def test_per_word_counts_what_was_said_and_misheard_or_lost_not_what_was_added(self):
        score = Score()
        score.add("eight plus eight is sixteen".split(), "a plus eight is sixteen is".split())
        score.add("eight minus one is seven".split(), "eight minus is seven".split())
        self.assertEqual(score.per_word(), [
            ("one", 1, 1), ("eight", 1, 3), ("is", 0, 2), ("minus", 0, 1), ("plus", 0, 1),
            ("seven", 0, 1), ("sixteen", 0, 1)])

    def test_substitution_is_preferred_to_a_loss_and_an_addition(self):
        self.assertEqual(align(["eighteen"], ["eighty"]), [("eighteen", "eighty")])


if __name__ == "__main__":
    unittest.main()
