// Where no trash on a plugin's drive can take its files, the user decides
// whether they are deleted for good. Every surface that removes plugins asks
// through here; the window's DeleteForGoodDialog shows the question.
import { create } from 'zustand';

export interface DeleteForGoodQuestion {
  pluginName: string;
  answer: (deleteForGood: boolean) => void;
}

interface QuestionState {
  /** Waiting questions, first shown; two actions may ask at the same time. */
  questions: DeleteForGoodQuestion[];
}

export const useDeleteForGoodQuestions = create<QuestionState>()(() => ({ questions: [] }));

function ask(pluginName: string): Promise<boolean> {
  return new Promise((resolve) => {
    const question: DeleteForGoodQuestion = {
      pluginName,
      answer: (deleteForGood) => {
        useDeleteForGoodQuestions.setState((s) => ({ questions: s.questions.filter((q) => q !== question) }));
        resolve(deleteForGood);
      },
    };
    useDeleteForGoodQuestions.setState((s) => ({ questions: [...s.questions, question] }));
  });
}

/**
 * The question for one action (an item, a folder, a selection, a Market
 * Remove): asked at most once, and its answer holds for every plugin the
 * action removes.
 */
export function deleteForGoodAsker(): (pluginName: string) => Promise<boolean> {
  let answer: Promise<boolean> | null = null;
  return (pluginName) => (answer ??= ask(pluginName));
}
