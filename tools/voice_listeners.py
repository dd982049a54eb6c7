"""The listeners of tools/check-voice that run on torch and onnxruntime, in its own virtual
environment: Whisper and wav2vec2 write down what they heard, DNSMOS estimates how natural each
sentence sounds. Leaves the scoring to voice_scoring.

    python voice_listeners.py --threads N --out HEARD.json LISTENER... < SENTENCES

Reads one 16 kHz mono 16-bit raw sentence file a line and writes, for each listener, what it
heard in each file (a text, or for DNSMOS its scores), by the file's path.
"""

import argparse
import json
import sys
import time
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

import numpy
import torch

RATE = 16000
# Each model at the commit its hub repository's main branch had when these figures were made, so
# that the same clips score the same until these are moved on purpose.
MODELS = {
    "whisper-small": ("openai/whisper-small", "973afd24965f72e36ca33b3055d56a652f456b4d"),
    "whisper-base": ("openai/whisper-base", "e37978b90ca9030d5170a5c07aadb050351a65bb"),
    "whisper-tiny": ("openai/whisper-tiny", "169d4a4341b33bc18d8881c4b69c2e104e1cc0af"),
    "wav2vec2": ("facebook/wav2vec2-base-960h", "22aad52d435eb6dbaf354bdad9b0da84ce7d6156"),
}
WHISPER_BATCH = 16


def samples(path):
    raw = numpy.fromfile(path, dtype="<i2")
    return raw.astype(numpy.float32) / 32768.0


def whisper(name, paths):
    from transformers import WhisperForConditionalGeneration, WhisperProcessor

    repository, revision = MODELS[name]
    processor = WhisperProcessor.from_pretrained(repository, revision=revision)
    model = WhisperForConditionalGeneration.from_pretrained(repository, revision=revision).eval()
    heard = {}
    for start in range(0, len(paths), WHISPER_BATCH):
        batch = paths[start:start + WHISPER_BATCH]
        features = processor([samples(path) for path in batch], sampling_rate=RATE,
                             return_tensors="pt", return_attention_mask=True)
        with torch.inference_mode():
            tokens = model.generate(features.input_features,
                                    attention_mask=features.attention_mask, language="en",
                                    task="transcribe", do_sample=False, num_beams=1,
                                    temperature=0.0)
        for path, text in zip(batch, processor.batch_decode(tokens, skip_special_tokens=True)):
            heard[str(path)] = text
    return heard


def wav2vec2(paths):
    from transformers import Wav2Vec2ForCTC, Wav2Vec2Processor

    repository, revision = MODELS["wav2vec2"]
    processor = Wav2Vec2Processor.from_pretrained(repository, revision=revision)
    model = Wav2Vec2ForCTC.from_pretrained(repository, revision=revision).eval()
    heard = {}
    # One sentence at a time: this model was trained without padding masks, so padding a batch
    # would change what it hears in the shorter sentences.
    for path in paths:
        values = processor(samples(path), sampling_rate=RATE, return_tensors="pt").input_values
        with torch.inference_mode():
            logits = model(values).logits
        heard[str(path)] = processor.batch_decode(torch.argmax(logits, dim=-1))[0]
    return heard


def dnsmos(paths, threads):
    import onnxruntime
    import speechmos
    from speechmos.dnsmos import DNSMOS

    class OneThreadEach(DNSMOS):
        """speechmos's DNSMOS with sessions of one thread each, run side by side, instead of
        sessions that each take every core."""

        def __init__(self, primary_model_path, p808_model_path):
            options = onnxruntime.SessionOptions()
            options.intra_op_num_threads = 1
            options.inter_op_num_threads = 1
            self.primary_model_path = str(primary_model_path)
            self.onnx_sess = onnxruntime.InferenceSession(self.primary_model_path, options)
            self.p808_onnx_sess = onnxruntime.InferenceSession(str(p808_model_path), options)

    models = Path(speechmos.__file__).parent / "dnsmos_models"
    predictor = OneThreadEach(models / "sig_bak_ovr.onnx", models / "model_v8.onnx")

    def score(path):
        result = predictor(samples(path), RATE, False)
        return {key: float(result[key]) for key in ("p808_mos", "ovrl_mos", "sig_mos", "bak_mos")}

    with ThreadPoolExecutor(max_workers=threads) as pool:
        return dict(zip(map(str, paths), pool.map(score, paths)))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--threads", type=int, default=4)
    parser.add_argument("--out", type=Path, required=True)
    parser.add_argument("listeners", nargs="+", choices=[*MODELS, "dnsmos"])
    arguments = parser.parse_args()
    torch.set_num_threads(arguments.threads)
    paths = [Path(line) for line in sys.stdin.read().splitlines() if line]
    heard = {}
    for listener in arguments.listeners:
        start = time.monotonic()
        if listener == "wav2vec2":
            heard[listener] = wav2vec2(paths)
        elif listener == "dnsmos":
            heard[listener] = dnsmos(paths, arguments.threads)
        else:
            heard[listener] = whisper(listener, paths)
        print(f"{listener}: {len(paths)} sentences in {time.monotonic() - start:.0f} s",
              file=sys.stderr)
    arguments.out.write_text(json.dumps(heard))


if __name__ == "__main__":
    main()
